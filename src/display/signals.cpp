/*
 * Plays one 20-step pattern of tones, shifted by a base frequency for each signal, and holds the
 * caller until it ends.
 */
#include "display/signals.h"

#include "platform/speaker.h"

namespace {

void play_steps(int base) {
    dos::visual_bell();
    static constexpr int offsets[20] = {100, 200, 300, 400, 400, 300, 300, 300, 300, 300,
                                        300, 300, 300, 300, 300, 250, 200, 150, 100, 50};
    for (int offset : offsets) {
        dos::sound(base + offset);
        dos::delay(5);
    }
    // The last tone would otherwise sound on.
    dos::nosound();
}

}  // namespace

void refusal_signal() { play_steps(600); }

void limit_signal() { play_steps(1000); }

void ready_signal() {
    limit_signal();
    dos::delay(100);
    limit_signal();
}
