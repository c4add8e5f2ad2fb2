#pragma once
// The pace of the lap animation: each frame's engine tone and its waits,
// kept to the lap's clock. A wait ends at the clock's start plus the waits
// before it, so a late wake-up, or the time a frame takes to draw, shortens
// the next wait instead of adding up over the lap.

#include <cstdint>

#include "data/mtrx.h"

class LapPacer {
public:
    explicit LapPacer(GameCode type);

    // The key test (kbhit). The time it takes is its own pace of the
    // frames, not lateness: the clock moves on by it.
    bool key_waiting();
    // A key changed how the lap runs: the clock starts afresh.
    void restart();
    // The tone and the waits of a frame at speed mph, the tone only with the
    // sound on; a car standing or rolling backwards covers no distance, so
    // its frame has neither.
    void pace_frame(float speed, bool sound_on);

private:
    void wait(unsigned ms);

    GameCode type_;
    int tones_;      // the tone's steps a frame
    double silent_;  // without sound, one wait this many times the frame's time
    std::uint64_t deadline_ = 0;  // where the last wait ended, on the host's clock
};
