#pragma once
// The DOS console keyboard: bytes as getch gives them.

#include "platform/input.h"

namespace dos {

// Characters
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_TAB = 9;
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESC = 27;
constexpr int KEY_SPACE = 32;

// Scan codes that follow a 0 byte
constexpr int SCAN_ALT_P = 25;
constexpr int SCAN_ALT_S = 31;
constexpr int SCAN_ALT_C = 46;
constexpr int SCAN_F1 = 59;   // F1..F10 are 59..68
constexpr int SCAN_F10 = 68;
constexpr int SCAN_HOME = 71;
constexpr int SCAN_UP = 72;
constexpr int SCAN_PGUP = 73;
constexpr int SCAN_LEFT = 75;
constexpr int SCAN_RIGHT = 77;
constexpr int SCAN_END = 79;
constexpr int SCAN_DOWN = 80;
constexpr int SCAN_PGDN = 81;
constexpr int SCAN_INS = 82;
constexpr int SCAN_DEL = 83;
constexpr int SCAN_SHIFT_F1 = 84;  // Shift-F1..Shift-F10 are 84..93
constexpr int SCAN_SHIFT_F10 = 93;

// Waits for a key and returns its byte; a key without a character gives 0
// and then its scan code on the next call. Mouse actions before it are
// dropped.
int getch();
// Waits for a key byte or a mouse action, as getch waits for a key.
Input read_input();
// True when a key waits. Returns no sooner than 10 ms after its previous
// return, so loops that only poll it run at a pace a person can follow.
bool kbhit();
// Whether Caps Lock is on, as the host reports it.
bool caps_lock();

}  // namespace dos
