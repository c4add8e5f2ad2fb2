// The animation's pace on a machine whose pauses wake late: the frames keep
// to the lap's clock, and a stall is not made up for by frames without waits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/animate.h"
#include "platform/graphics.h"
#include "support/test_support.h"

namespace {

// A script host whose pauses each wake `late` ms after their time, as a
// loaded machine's do, and whose pause number `stall_at` (from 1) wakes
// `stall` ms later still.
class LateHost : public dos::ScriptHost {
public:
    LateHost(const std::string& keys, unsigned late, int stall_at = 0, unsigned stall = 0)
        : ScriptHost(test::keys(keys)), late_(late), stall_at_(stall_at), stall_(stall) {}
    void wait_ms(std::uint32_t ms) override {
        ScriptHost::wait_ms(ms + late_ + (++pauses_ == stall_at_ ? stall_ : 0));
    }

private:
    unsigned late_;
    int stall_at_;
    unsigned stall_;
    int pauses_ = 0;
};

// When each frame's engine tone begins, on the host's clock.
std::vector<std::uint64_t> frame_starts(LateHost& host) {
    dos::bind_host(&host);
    int gd = dos::VGA, gm = dos::VGAHI;
    dos::initgraph(&gd, &gm, "");
    // 170 mph all round: nine tones of 4 ms a frame in IndyCar Racing II.
    auto m = new_table();
    for (int k = 0; k < 200; ++k) (*m)[k][SPEED] = 100000;
    Animate(*m, *m, 1, 200, 0, 0, GameCode::INDYCAR2);
    dos::closegraph();
    dos::bind_host(nullptr);
    std::vector<std::uint64_t> starts;
    int previous = 0;
    for (const auto& t : host.tones()) {
        if (t.hz != 0 && previous == 0) starts.push_back(t.ms);
        previous = t.hz;
    }
    return starts;
}

constexpr std::uint64_t FRAME_MS = 36;

TEST(LapPacer, LateWakeUpsDoNotAddUpOverTheLap) {
    for (unsigned late : {0u, 1u, 3u}) {
        LateHost host("WAIT 3600 ESC", late);
        const auto starts = frame_starts(host);
        ASSERT_GE(starts.size(), 90u) << "late " << late;
        // Each frame begins when the waits before it are over, but for the
        // lateness of the last wake-up alone.
        for (std::size_t k = 1; k < starts.size(); ++k) {
            const std::uint64_t due = starts[0] + FRAME_MS * k;
            EXPECT_GE(starts[k], due) << "late " << late << ", frame " << k;
            EXPECT_LE(starts[k], due + late) << "late " << late << ", frame " << k;
        }
    }
}

TEST(LapPacer, AStallIsNotMadeUpForByFramesWithoutWaits) {
    // The 50th pause (in the sixth frame) wakes 500 ms late.
    LateHost host("WAIT 2000 ESC", 0, 50, 500);
    const auto starts = frame_starts(host);
    ASSERT_GE(starts.size(), 20u);
    for (std::size_t k = 1; k < starts.size(); ++k) {
        const std::uint64_t length = starts[k] - starts[k - 1];
        if (k == 6) EXPECT_EQ(length, FRAME_MS + 500);
        else EXPECT_EQ(length, FRAME_MS) << "frame " << k - 1;
    }
}

}  // namespace
