#include "platform/keyboard.h"

#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/run_reset.h"

namespace dos {

namespace {
// When kbhit last returned, for its 10 ms pace.
std::uint64_t last_kbhit_ms = 0;
bool kbhit_called = false;
}  // namespace

int getch() {
    present();
    return host().read_key();
}

Input read_input() {
    present();
    return host().read_input();
}

void reset_keyboard_pace() {
    kbhit_called = false;
    last_kbhit_ms = 0;
}

bool kbhit() {
    Host& h = host();
    // Shown first, so the picture is up while the pace runs.
    present();
    if (kbhit_called) {
        const std::uint64_t now = h.now_ms();
        if (now < last_kbhit_ms + 10) h.wait_ms(static_cast<std::uint32_t>(last_kbhit_ms + 10 - now));
    }
    const bool waiting = h.key_waiting();
    last_kbhit_ms = h.now_ms();
    kbhit_called = true;
    return waiting;
}

bool caps_lock() { return host().caps_lock(); }

}  // namespace dos
