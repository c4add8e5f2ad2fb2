#pragma once
// Typed numbers key by key, and the speaker signals.

// Result codes of Getnumber
constexpr int GN_ACCEPTED = 0;
constexpr int GN_ESC = 1;
constexpr int GN_ENTER = 2;
constexpr int GN_IGNORED = 3;
constexpr int GN_REFUSED = 4;
constexpr int GN_BACKSPACE = 5;
constexpr int GN_R = 9;
constexpr int GN_M = 15;
constexpr int GN_I = 20;

// Reads one key of a number being typed into S at position i.
int Getnumber(char* S, int i, int dot);
// Signal 1 refuses a key, signal 2 marks a limit; other values play nothing.
void Ring(int X);
// Ring(2), 100 ms, Ring(2).
void ready_signal();
