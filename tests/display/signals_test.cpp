/*
 * Plays each signal on a scripted host and checks the tones, times and bells which that host
 * recorded.
 */
#include <gtest/gtest.h>

#include "display/signals.h"
#include "support/test_support.h"

namespace {

// Added to 600 Hz for the refusal signal and 1000 Hz for the limit signal, which thus start at 700
// and 1100, peak at 1000 and 1400 and end at 650 and 1050.
constexpr int OFFSETS[20] = {100, 200, 300, 400, 400, 300, 300, 300, 300, 300,
                             300, 300, 300, 300, 300, 250, 200, 150, 100, 50};

TEST(Signals, TwentyStepsOfFiveMillisecondsThenSilence) {
    for (int signal : {1, 2}) {
        SCOPED_TRACE(signal);
        test::Screen screen;
        const auto start = screen.host().now_ms();
        if (signal == 1) refusal_signal();
        else limit_signal();
        const auto& tones = screen.host().tones();
        // Twenty tones and a closing entry of 0 Hz; the indices below rely on this size.
        ASSERT_EQ(tones.size(), 21u);
        for (int k = 0; k < 20; ++k) {
            EXPECT_EQ(tones[k].hz, (signal == 1 ? 600 : 1000) + OFFSETS[k]) << k;
            EXPECT_EQ(tones[k].ms, start + 5u * k) << k;
        }
        EXPECT_EQ(tones[20].hz, 0);
        EXPECT_EQ(tones[20].ms, start + 100);
        EXPECT_EQ(screen.host().now_ms(), start + 100);
        // Seen as well as heard, from its first step.
        EXPECT_EQ(screen.host().bells(), std::vector<std::uint64_t>{start});
    }
}

TEST(Signals, ReadySignalIsTheLimitSignalTwiceAHundredMillisecondsApart) {
    test::Screen screen;
    ready_signal();
    const auto& tones = screen.host().tones();
    ASSERT_EQ(tones.size(), 42u);
    EXPECT_EQ(test::count_signals(tones, 2), 2);
    // Entry 20 is the first signal's silence and entry 21 the second one's first tone, so their
    // distance is the pause.
    EXPECT_EQ(tones[21].ms - tones[20].ms, 100u);
    EXPECT_EQ(screen.host().bells(), (std::vector<std::uint64_t>{tones[0].ms, tones[21].ms}));
}

}  // namespace
