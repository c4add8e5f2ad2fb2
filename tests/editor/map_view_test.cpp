// m in the command loop: the lap as a map in the graph area, the cursor on
// it, zoom about the cursor, a click to a record, the reference under the
// line, and the message line where the line does not close.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "data/demo_game.h"
#include "data/lap_map.h"
#include "display/pixels_fixture.h"
#include "editor/command_loop.h"
#include "editor/editor_fixture.h"
#include "platform/graphics.h"
#include "support/test_support.h"

namespace {

// The sample road course in the editor's tables, its tables as loaded kept.
struct RoadCourse : test::EditorTables {
    RoadCourse() : EditorTables(demo_tracks().back().N, GameCode::NASCAR2) {
        const Tables lines = demo_lines(demo_tracks().back());
        for (int k = 1; k <= 10; ++k) *m[k] = *lines[k];
        ed.loaded = copy_of(m);
    }
};

struct Outcome {
    int loop_end;  // 3 when the keys ran out, -1 when the loop returned
    int rings1, rings2;
    std::vector<dos::Framebuffer> shots;
};

Outcome run(test::EditorTables& t, const std::string& keys) {
    test::Screen screen(keys);
    const int end = test::until_keys_end([&] { command_loop(t.ed); });
    return {end, test::count_signals(screen.host().tones(), 1), test::count_signals(screen.host().tones(), 2),
            screen.host().shots()};
}

// The centre of the white cross of 11 pixels in the graph area, or -1s.
struct Point {
    int x = -1, y = -1;
};
Point cross_of(const dos::Framebuffer& fb) {
    auto white = [&](int x, int y) { return fb.at(x, y) == dos::WHITE; };
    for (int y = 6; y < 466; ++y)
        for (int x = 144; x < 634; ++x) {
            bool cross = true;
            for (int d = -5; d <= 5 && cross; ++d) cross = white(x + d, y) && white(x, y + d);
            if (cross) return {x, y};
        }
    return {};
}

TEST(MapView, KeysMoveTheCursorZoomAndLeave) {
    const int N = demo_tracks().back().N;
    struct Case {
        const char* keys;
        int X;        // the cursor after them
        int rings1, rings2;
        bool in_map;  // the keys ran out in the map
    } cases[] = {
        {"m RIGHT*3", 4, 0, 0, true},
        {"m LEFT", N, 0, 0, true},
        {"m PGUP PGUP PGDN", 11, 0, 0, true},
        {"m RIGHT*40 HOME", 1, 0, 0, true},
        {"m +*7", 1, 0, 0, true},
        {"m +*8", 1, 0, 1, true},
        {"m -", 1, 0, 1, true},
        {"m CTRL-WHEEL 20 CTRL-WHEEL -30 WHEEL 3", 1, 0, 0, true},  // the wheel: at its limits silently
        {"m a UP F1", 1, 3, 0, true},  // refused there; F1 picks no file
        {"m RIGHT ESC RIGHT", 3, 0, 0, false},
        {"m RIGHT m RIGHT", 3, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        RoadCourse t;
        const Outcome o = run(t, std::string(c.keys) + " SHOT");
        EXPECT_EQ(o.loop_end, 3);
        EXPECT_EQ(t.ed.cursor, c.X);
        EXPECT_EQ(t.ed.slot, RACE_SLOT);
        EXPECT_EQ(o.rings1, c.rings1);
        EXPECT_EQ(o.rings2, c.rings2);
        ASSERT_EQ(o.shots.size(), 1u);
        // The map is the speed bands, the road and the cross; the graph
        // has its grey cursor line down the middle.
        const std::set<int> colours = test::colours_in(o.shots[0], 139, 1, 638, 466);
        EXPECT_EQ(colours.count(dos::BLUE) || colours.count(dos::LIGHTRED) || colours.count(dos::GREEN), c.in_map);
        EXPECT_EQ(cross_of(o.shots[0]).x >= 0, c.in_map);
        EXPECT_EQ(test::count_in(o.shots[0], 390, 20, 390, 460, dos::DARKGRAY) > 400, !c.in_map);
    }
}

TEST(MapView, TheCursorCrossShowsTheRecordAndAClickPicksOne) {
    RoadCourse t;
    const Outcome a = run(t, "m RIGHT*199 SHOT HOME SHOT");
    ASSERT_EQ(a.shots.size(), 2u);
    const Point at200 = cross_of(a.shots[0]), at1 = cross_of(a.shots[1]);
    ASSERT_GE(at200.x, 0);
    EXPECT_TRUE(at200.x != at1.x || at200.y != at1.y);
    // The panel's Distance field follows the cursor.
    EXPECT_NE(test::count_in(a.shots[0], 80, 180, 130, 188, dos::LIGHTGRAY),
              test::count_in(a.shots[1], 80, 180, 130, 188, dos::LIGHTGRAY));

    RoadCourse u;
    run(u, "m CLICK " + std::to_string(at200.x) + " " + std::to_string(at200.y) + " SHOT");
    EXPECT_NEAR(u.ed.cursor, 200, 1);
    // A click outside the graph area picks nothing.
    RoadCourse v;
    run(v, "m RIGHT*5 CLICK 20 20");
    EXPECT_EQ(v.ed.cursor, 6);
}

// Zoomed in, the cursor comes toward the middle of the graph area.
TEST(MapView, ZoomKeepsTheCursorInSightAndTheMapInTheGraphArea) {
    RoadCourse t;
    const Outcome o = run(t, "m RIGHT*300 SHOT +*4 SHOT RIGHT*5 SHOT");
    ASSERT_EQ(o.shots.size(), 3u);
    const Point before = cross_of(o.shots[0]), zoomed = cross_of(o.shots[1]);
    ASSERT_GE(before.x, 0);
    ASSERT_GE(zoomed.x, 0);
    // (388.5, 236): the middle of the part of the graph area the map fills.
    const auto from_middle = [](Point p) { return std::hypot(p.x - 388.5, p.y - 236); };
    EXPECT_NEAR(from_middle(zoomed), from_middle(before) / 5, 2);
    EXPECT_NE(o.shots[0].pixels, o.shots[1].pixels);
    // Zoomed in, the cursor moves on but stays in sight.
    EXPECT_GE(cross_of(o.shots[2]).x, 0);
    // Ctrl and the wheel zoom as + and - do.
    RoadCourse u;
    const Outcome w = run(u, "m RIGHT*300 +*4 SHOT");
    RoadCourse v;
    const Outcome x = run(v, "m RIGHT*300 CTRL-WHEEL 4 SHOT");
    ASSERT_EQ(w.shots.size(), 1u);
    ASSERT_EQ(x.shots.size(), 1u);
    EXPECT_EQ(w.shots[0].pixels, x.shots[0].pixels);
    // Nothing of the map spills over the panel.
    for (const auto& shot : o.shots) EXPECT_EQ(test::colours_in(shot, 0, 0, 138, 170), test::colours_in(o.shots[0], 0, 0, 138, 170));
}

// The pit line leaves the race line for the pit lane, on the same road.
TEST(MapView, TheReferenceLineIsDrawnUnderTheLineInBrown) {
    RoadCourse with;
    const Outcome a = run(with, "SHIFT-F8 m SHOT");
    RoadCourse without;
    const Outcome b = run(without, "m SHOT");
    ASSERT_EQ(a.shots.size(), 1u);
    ASSERT_EQ(b.shots.size(), 1u);
    EXPECT_GT(test::count_in(a.shots[0], 139, 1, 638, 466, dos::BROWN), 100);
    EXPECT_EQ(test::count_in(b.shots[0], 139, 1, 638, 466, dos::BROWN), 0);
}

TEST(MapView, ALineThatDoesNotCloseIsToldOnTheMessageLineWithSignalTwo) {
    test::EditorTables t(500);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coriolis(-20000, 20000);
    for (int r = 0; r < 500; ++r) (*t.m[RACE_SLOT])[r] = {CEIL(100 / SPEED_FACTOR), coriolis(random), 0};
    const Outcome o = run(t, "m SHOT");
    EXPECT_EQ(o.rings2, 1);
    EXPECT_EQ(t.ed.message, no_map_text(lap_map(*t.m[RACE_SLOT], 500)));
    EXPECT_EQ(t.ed.message.rfind("No map: the line does not close (A ", 0), 0u);
    // Still the graph, its message line in white.
    ASSERT_EQ(o.shots.size(), 1u);
    EXPECT_GT(test::count_in(o.shots[0], 390, 20, 390, 460, dos::DARKGRAY), 400);
    EXPECT_GT(test::count_in(o.shots[0], 150, 469, 600, 477, dos::WHITE), 50);
}

}  // namespace
