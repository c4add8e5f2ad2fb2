#include "animation/lap_pacer.h"

#include "animation/animate.h"
#include "data/mtrx.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"

namespace {

// A wait that begins this far behind its deadline, about a frame's length,
// follows a stall (the window moved, the machine busy elsewhere): the clock
// starts afresh rather than rush the tones and frames after it.
constexpr std::uint64_t STALL_MS = 50;

}  // namespace

LapPacer::LapPacer(GameCode type)
    : type_(type), tones_(type == GameCode::INDYCAR2 ? 9 : 7), silent_(type == GameCode::INDYCAR2 ? 900 : 700),
      deadline_(dos::clock_ms()) {}

bool LapPacer::key_waiting() {
    const std::uint64_t before = dos::clock_ms();
    const bool waiting = dos::kbhit();
    deadline_ += dos::clock_ms() - before;
    return waiting;
}

void LapPacer::restart() { deadline_ = dos::clock_ms(); }

void LapPacer::pace_frame(float speed, bool sound_on) {
    if (speed <= 0) {
        restart();
        return;
    }
    const double t = 3.25 / (speed * 1.6093 / 3.6);
    if (sound_on) {
        const int freq = engine_tone(speed, type_);
        const auto ms = static_cast<unsigned>(CEIL(t * 100));
        for (int k = 0; k < tones_; ++k) {
            dos::sound(freq);
            wait(ms);
        }
        dos::nosound();
    } else {
        wait(static_cast<unsigned>(CEIL(t * silent_)));
    }
}

void LapPacer::wait(unsigned ms) {
    if (dos::clock_ms() > deadline_ + STALL_MS) restart();
    deadline_ += ms;
    dos::delay_until(deadline_);
}
