#include <gtest/gtest.h>

#include <algorithm>

#include "support/test_support.h"

namespace {

// The whole program: ENTER in the editor plays the current table's lap with
// the race table's road, and ESC goes back to the editor.
TEST(AnimateSession, EnterPlaysTheLapEscapeReturnsToTheEditor) {
    test::TempDir dir;
    const std::string program = test::make_game(dir.path(), 0);
    test::TrackLayout layout;
    layout.trkid = "indy";  // no preset bounds
    layout.value = [](int, int index) {
        return std::array<std::int32_t, 3>{100000, 0, index == 3 ? 60000 : 0};  // 170 mph
    };
    test::make_track(dir.path(), layout);

    auto s = test::run_program(program, "e ENTER WAIT 1 SHOT ESC ESC ESC");
    EXPECT_FALSE(s->host.keys_ended());
    EXPECT_EQ(s->exit_code, 0);

    ASSERT_EQ(s->host.shots().size(), 1u);
    const auto& frame = s->host.shots()[0];
    EXPECT_EQ(frame.at(150, 400), 7);   // the road strip
    EXPECT_EQ(frame.at(270, 160), 14);  // the distance bar
    // Positions 0 to 60 units: half width CEIL((30 + 35) x 1.9) = 124, centre
    // 57, so the left edge ends at 390 - 124 - 57 = 209.
    EXPECT_EQ(frame.at(209, 477), 15);

    const auto& tones = s->host.tones();
    EXPECT_EQ(std::count_if(tones.begin(), tones.end(), [](const auto& t) { return t.hz == 175; }), 9);
}

}  // namespace
