#include <gtest/gtest.h>

#include <set>
#include <string>

#include "display/message_line.h"
#include "display/pixels_fixture.h"
#include "editor/command_loop.h"
#include "editor/editor_fixture.h"
#include "flow/editing.h"
#include "platform/dosfile.h"
#include "platform/graphics.h"
#include "support/test_support.h"
// Counting allocations shows that a redraw makes none.
#include "support/allocation_counter.h"

namespace {

// Runs the loop on the keys; the loop ends when they run out.
void drive(test::Screen& screen, Editor& ed) {
    EXPECT_EQ(test::until_keys_end([&] { command_loop(ed); }), 3);
    (void)screen;
}

TEST(CommandLoop, CursorKeysWrapAroundTheLap) {
    struct Case {
        int N, X;
        const char* keys;
        int result;
    } cases[] = {
        {100, 1, "LEFT", 100},   {100, 100, "RIGHT", 1},  {100, 97, "PGUP", 7},   {100, 4, "PGDN", 94},
        {100, 100, "PGUP", 10},  {100, 10, "PGDN", 100},  {100, 95, "PGUP", 5},   {100, 5, "PGDN", 95},
        {100, 50, "HOME", 1},    {100, 50, "RIGHT*3 LEFT", 52}, {10, 10, "PGUP", 10}, {10, 10, "PGDN", 10},
        {10, 3, "PGUP", 3},      {2420, 2419, "RIGHT*2", 1},
        // Zoom, pan and refused keys leave the cursor where it is.
        {100, 42, "+ UP DOWN - P", 42},
    };
    for (const auto& c : cases) {
        test::EditorTables t(c.N);
        t.ed.cursor = c.X;
        test::Screen screen(c.keys);
        drive(screen, t.ed);
        EXPECT_EQ(t.ed.cursor, c.result) << c.keys << " from " << c.X << " of " << c.N;
    }
}

TEST(CommandLoop, ZoomAndPanStopAtTheirLimitsWithSignalTwo) {
    struct Case {
        const char* keys;
        int zoom, Y, rings;
    } cases[] = {
        {"+*7", 8, 0, 0},
        {"+*8", 8, 0, 1},
        {"-", 1, 0, 1},
        {"UP*15", 1, 15, 0},
        {"UP*16", 1, 15, 1},
        {"DOWN*17", 1, -15, 2},
        {"+*7 UP*121", 8, 120, 1},
        {"+*7 DOWN*120", 8, -120, 0},
        // Lowering the zoom brings the pan within the new limit.
        {"+ UP*30 -", 1, 15, 0},
        {"+ UP*30 - UP", 1, 15, 1},
        {"+ DOWN*30 - DOWN", 1, -15, 1},
        {"+*2 UP*40 - DOWN", 2, 29, 0},
    };
    for (const auto& c : cases) {
        test::EditorTables t(100);
        test::Screen screen(c.keys);
        drive(screen, t.ed);
        EXPECT_EQ(t.ed.zoom, c.zoom) << c.keys;
        EXPECT_EQ(t.ed.pan, c.Y) << c.keys;
        EXPECT_EQ(test::count_signals(screen.host().tones(), 2), c.rings) << c.keys;
        EXPECT_EQ(test::count_signals(screen.host().tones(), 1), 0) << c.keys;
    }
}

TEST(CommandLoop, FunctionKeysSwitchFilesAndRefuseAnAbsentTenth) {
    struct Case {
        int type;
        const char* keys;
        int slot, rings;
    } cases[] = {
        {0, "F1", 1, 0}, {0, "F3", 3, 0}, {1, "F9", 9, 0}, {0, "F10", 9, 1},
        {1, "F5 F10", 5, 1}, {2, "F10", 10, 0}, {2, "F10 F2", 2, 0},
    };
    for (const auto& c : cases) {
        test::EditorTables t(100, game_of_code(c.type));
        t.ed.cursor = 30, t.ed.pan = 2, t.ed.zoom = 3;
        test::Screen screen(c.keys);
        drive(screen, t.ed);
        EXPECT_EQ(t.ed.slot, c.slot) << c.keys;
        EXPECT_EQ(test::count_signals(screen.host().tones(), 1), c.rings) << c.keys;
        EXPECT_EQ(t.ed.cursor, 30);
        EXPECT_EQ(t.ed.pan, 2);
        EXPECT_EQ(t.ed.zoom, 3);
    }
}

TEST(CommandLoop, SettingsCycle) {
    struct Case {
        const char* keys;
        int autostep, increase;
    } cases[] = {
        {"TAB", 1, 0},  {"TAB*2", -1, 0}, {"TAB*3", 0, 0}, {"[", 0, 1},   {"[*2", 0, 2},
        {"[*3", 0, -2}, {"]", 0, -1},     {"]*2", 0, -2},  {"]*3", 0, 2}, {"[ ] TAB", 1, 0},
    };
    for (const auto& c : cases) {
        test::EditorTables t(100);
        test::Screen screen(c.keys);
        drive(screen, t.ed);
        EXPECT_EQ(t.ed.autostep, c.autostep) << c.keys;
        EXPECT_EQ(t.ed.increase, c.increase) << c.keys;
        // The pass shows them: the lit mark of each indicator.
        const int step_x = c.autostep == -1 ? 88 : c.autostep == 0 ? 104 : 120;
        EXPECT_GT(test::count_in(step_x, 420, step_x + 7, 427, 15), 0) << c.keys;
        const int incr_x = 104 - 8 * c.increase;
        EXPECT_GT(test::count_in(incr_x, 400, incr_x + 7, 407, 15), 0) << c.keys;
    }
}

TEST(CommandLoop, KeysWithoutMeaningGiveSignalOne) {
    struct Case {
        const char* keys;
        int rings;
    } cases[] = {{"P", 1}, {"S C a", 3}, {"ALT-A", 1}, {"SPACE BS", 2}, {"BYTE 0 BYTE 1", 1}, {"F3", 0}};
    for (const auto& c : cases) {
        test::EditorTables t(100);
        test::Screen screen(c.keys);
        drive(screen, t.ed);
        EXPECT_EQ(test::count_signals(screen.host().tones(), 1), c.rings) << c.keys;
        EXPECT_EQ(t.ed.repeat, RepeatMode{}) << c.keys;
    }
}

// 100 records; record 1 of slot 9 at 100 mph, position 2 ft, coriolis 3.
struct Sample : test::EditorTables {
    Sample() : EditorTables(100) {
        (*m[9])[0] = {58824, 3000, 11765};
        for (int i = 1; i < 100; ++i) (*m[9])[i] = {50000 + 10 * i, 0, 0};
    }
};

// A pass shows the cursor's record, the file marked, the Distance field and
// the Animate indicator at rest.
TEST(CommandLoop, PassDrawsGraphFieldsPanelAndIndicators) {
    Sample t;
    test::Screen screen("");
    drive(screen, t.ed);
    EXPECT_EQ(screen.at(390, 140), 14);  // 100 mph at the cursor
    for (int y : {280, 320, 360}) EXPECT_EQ(test::colours_in(56, y, 119, y + 7), (std::set<int>{0, 7})) << y;
    EXPECT_EQ(test::colours_in(16, 140, 130, 147), (std::set<int>{0, 7}));  // F9 marked
    EXPECT_EQ(test::colours_in(16, 60, 130, 67), (std::set<int>{0, 8}));
    EXPECT_GT(test::count_in(98, 440, 105, 447, 15), 0);
    EXPECT_GT(test::count_in(112, 180, 119, 187, 7), 0);
    // Lap statistics stay empty until End.
    EXPECT_EQ(test::colours_in(70, 220, 130, 250), std::set<int>{0});
}

TEST(CommandLoop, APassAllocatesNothing) {
    test::EditorTables t(2420, GameCode::NASCAR2);
    for (int i = 0; i < 2420; ++i) (*t.m[9])[i] = {50000 + i, 1000 * (i % 50), -3000 * (i % 70)};
    test::Screen screen;
    for (int zoom : {1, 8}) {
        t.ed.zoom = zoom;
        t.ed.cursor = 2419;
        const long before = test::allocations();
        draw_pass(t.ed);
        EXPECT_EQ(test::allocations() - before, 0) << "zoom " << zoom;
    }
}

TEST(CommandLoop, LapStatisticsOnlyAfterEndAndKeptAfterSwitchingFiles) {
    Sample t;
    test::Screen screen("RIGHT SHOT END SHOT F1 RIGHT SHOT");
    drive(screen, t.ed);
    const auto& shots = screen.host().shots();
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(test::colours_in(shots[0], 70, 220, 130, 250), std::set<int>{0});
    for (int y : {220, 230, 240})
        EXPECT_EQ(test::colours_in(shots[1], 74, y, 129, y + 7), (std::set<int>{0, 7})) << y;
    for (int y = 220; y <= 250; ++y)
        for (int x = 70; x <= 130; ++x) ASSERT_EQ(shots[2].at(x, y), shots[1].at(x, y)) << x << "," << y;
}

// 1000 records at 170 mph: lap time, average and top speed, each in its field.
TEST(CommandLoop, LapStatisticsTextsInTheirFields) {
    test::EditorTables t(1000);
    for (int i = 0; i < 1000; ++i) (*t.m[9])[i][SPEED] = 100000;
    dos::Framebuffer shown;
    {
        test::Screen screen("END");
        drive(screen, t.ed);
        shown = dos::framebuffer();
    }
    test::Screen expected;
    dos::setcolor(7);
    dos::settextjustify(dos::RIGHT_TEXT, dos::TOP_TEXT);
    dos::outtextxy(130, 220, "43.71");
    dos::outtextxy(130, 230, "170.17");
    dos::outtextxy(130, 240, "170");
    for (int y = 220; y <= 250; ++y)
        for (int x = 70; x <= 130; ++x) ASSERT_EQ(shown.at(x, y), expected.at(x, y)) << x << "," << y;
}

TEST(CommandLoop, ValuesFieldsFollowTheCurrentFileAndCursor) {
    Sample t;
    (*t.m[2])[0] = {0, 0, 0};
    test::Screen screen("SHOT F2 SHOT");
    drive(screen, t.ed);
    const auto& shots = screen.host().shots();
    ASSERT_EQ(shots.size(), 2u);
    // The new value is written over a cleared field, not over the old text.
    bool differ = false;
    for (int y = 320; y <= 327; ++y)
        for (int x = 56; x <= 119; ++x) differ |= shots[0].at(x, y) != shots[1].at(x, y);
    EXPECT_TRUE(differ);
    EXPECT_EQ(test::count_in(shots[1], 56, 320, 111, 327, 7), 0);  // "0" only, at the right edge
}

TEST(CommandLoop, RepeatModeReentersTheEditWithoutReadingAKey) {
    // Forward AutoStep: two speeds typed one after the other, ESC ends the chain.
    Sample t;
    test::Screen screen("TAB s \"100\" ENTER \"50\" ENTER ESC");
    drive(screen, t.ed);
    EXPECT_EQ(t.ed.repeat, RepeatMode{});
    EXPECT_EQ(t.ed.cursor, 3);
    EXPECT_EQ((*t.m[9])[0][SPEED], CEIL(100 / SPEED_FACTOR));
    EXPECT_EQ((*t.m[9])[1][SPEED], CEIL(50 / SPEED_FACTOR));
}

TEST(CommandLoop, BackwardEditFromRecordOneWrapsToTheLast) {
    Sample t;
    test::Screen screen("TAB TAB ALT-C UP ENTER ESC");
    drive(screen, t.ed);
    EXPECT_EQ(t.ed.cursor, 100);
    EXPECT_EQ((*t.m[9])[0][CORIOLIS], 4000);
}

// The session around the loop: ESC leads to the exit menu, BACKSPACE there
// back into the loop.
TEST(CommandLoop, ExitMenuBackspaceReturnsToAFullRedrawWithoutStatistics) {
    test::TempDir dir;
    Sample t;
    test::Screen screen("END ESC SHOT BS SHOT");
    dos::set_current_directory(dir.path());
    EXPECT_EQ(test::until_keys_end([&] { edit_session(t.ed, {dir.path(), "", dir.path()}); }), 3);
    const auto& shots = screen.host().shots();
    ASSERT_EQ(shots.size(), 2u);
    // The menu: the editor blanked, nothing marked.
    EXPECT_EQ(test::colours_in(shots[0], 70, 180, 130, 250), std::set<int>{0});
    EXPECT_EQ(test::colours_in(shots[0], 55, 280, 130, 380), std::set<int>{0});
    EXPECT_EQ(test::count_in(shots[0], 15, 60, 130, 160, 7), 0);
    EXPECT_EQ(test::count_in(shots[0], 80, 400, 130, 450, 15), 0);
    EXPECT_GT(test::count_in(shots[0], 150, 10, 638, 67, 7), 0);
    // Back: everything again but the statistics.
    EXPECT_EQ(shots[1].at(390, 140), 14);
    EXPECT_GT(test::count_in(shots[1], 16, 140, 130, 147, 7), 0);
    EXPECT_EQ(test::colours_in(shots[1], 70, 220, 130, 250), std::set<int>{0});
    EXPECT_EQ(test::count_in(shots[1], 150, 10, 638, 67, 7), 0);
    EXPECT_EQ(dos::current_directory(), dir.path());
}

TEST(CommandLoop, EscEndsTheLoop) {
    Sample t;
    test::Screen screen("ESC");
    EXPECT_EQ(test::until_keys_end([&] { command_loop(t.ed); }), -1);
}

TEST(CommandLoop, LeavingEndsTheSession) {
    test::TempDir dir;
    Sample t;
    test::Screen screen("ESC ESC");
    dos::set_current_directory(dir.path());
    EXPECT_EQ(test::until_keys_end([&] { edit_session(t.ed, {dir.path(), "", dir.path()}); }), -1);
}

TEST(CommandLoop, AnimationMovesTheCursorToTheRecordReached) {
    struct Case {
        const char* keys;
        int X;
        bool moved;
    } cases[] = {{"ENTER ESC", 5, false}, {"ENTER WAIT 3000 ESC", 5, true}, {"ENTER WAIT 3000 ESC", 100, true}};
    for (const auto& c : cases) {
        Sample t;
        t.ed.cursor = c.X;
        test::Screen screen(c.keys);
        drive(screen, t.ed);
        EXPECT_EQ(t.ed.cursor != c.X, c.moved) << c.keys << " from " << c.X << " to " << t.ed.cursor;
        EXPECT_GE(t.ed.cursor, 1);
        EXPECT_LE(t.ed.cursor, 100);
        // The editor is back: the value fields show the record reached.
        EXPECT_GT(test::count_in(56, 320, 119, 327, 7), 0);
    }
}

}  // namespace

namespace {

// The shots of a run of the loop on the Sample with these notices queued.
std::vector<dos::Framebuffer> shots_with_notices(std::initializer_list<const char*> notices, const char* keys) {
    Sample t;
    for (const char* n : notices) t.ed.notify(n);
    test::Screen screen(keys);
    drive(screen, t.ed);
    return screen.host().shots();
}

// Whether two screens are the same outside the message line.
bool same_outside_message_line(const dos::Framebuffer& a, const dos::Framebuffer& b) {
    for (int y = 0; y < dos::Framebuffer::HEIGHT; ++y)
        for (int x = 0; x < dos::Framebuffer::WIDTH; ++x)
            if ((y < 468 || y > 477 || x < 139 || x > 638) && a.at(x, y) != b.at(x, y)) return false;
    return true;
}

}  // namespace

// Notices queue: one a pass, each gone with the next key; the rest of the
// screen is the pass as it is without them.
TEST(CommandLoop, NoticesShowOnePerPassOnTheMessageLine) {
    const auto shots = shots_with_notices({"first", "second"}, "SHOT LEFT SHOT RIGHT SHOT");
    const auto plain = shots_with_notices({}, "SHOT LEFT SHOT RIGHT SHOT");
    ASSERT_EQ(shots.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_TRUE(same_outside_message_line(shots[k], plain[k])) << k;
    EXPECT_EQ(test::colours_in(shots[0], 139, 468, 638, 477), (std::set<int>{0, 15}));
    EXPECT_GT(test::count_in(shots[0], 150, 469, 189, 476, 15), 0);   // "first"
    EXPECT_EQ(test::count_in(shots[0], 190, 468, 638, 477, 15), 0);
    EXPECT_GT(test::count_in(shots[1], 190, 469, 197, 476, 15), 0);   // "second" has a sixth letter
    EXPECT_EQ(shots[2].pixels, plain[2].pixels);
}

// The line holds 61 characters; a longer message is cut there.
TEST(CommandLoop, MessageLineHoldsSixtyOneCharacters) {
    const std::string sixty_one(61, 'W');
    const auto cut = shots_with_notices({(sixty_one + "WWWW").c_str()}, "SHOT");
    const auto whole = shots_with_notices({sixty_one.c_str()}, "SHOT");
    const auto shorter = shots_with_notices({sixty_one.substr(1).c_str()}, "SHOT");
    EXPECT_EQ(cut[0].pixels, whole[0].pixels);
    EXPECT_NE(whole[0].pixels, shorter[0].pixels);
}

// Ins and Del draw their prompts over the last pass: first the pass again
// without its message.
TEST(CommandLoop, CopyAndFillStartFromThePassWithoutItsMessage) {
    for (const char* keys : {"INS SHOT", "DEL SHOT"}) {
        const auto shots = shots_with_notices({"a notice"}, keys);
        const auto plain = shots_with_notices({}, keys);
        ASSERT_EQ(shots.size(), 1u) << keys;
        EXPECT_EQ(shots[0].pixels, plain[0].pixels) << keys;
    }
}

// The drawing state after the message line is the one before it.
TEST(MessageLine, LeavesTheDrawingStateAsItFoundIt) {
    test::Screen screen("");
    dos::setcolor(dos::YELLOW);
    dos::setfillstyle(dos::SOLID_FILL, dos::BLUE);
    dos::settextjustify(dos::RIGHT_TEXT, dos::CENTER_TEXT);
    dos::moveto(12, 34);
    draw_message_line("news");
    const dos::DrawingState s = dos::drawing_state();
    EXPECT_EQ(s.colour, dos::YELLOW);
    EXPECT_EQ(s.fill_colour, dos::BLUE);
    EXPECT_EQ(s.h_just, dos::RIGHT_TEXT);
    EXPECT_EQ(s.v_just, dos::CENTER_TEXT);
    EXPECT_EQ(s.cx, 12);
    EXPECT_EQ(s.cy, 34);
}
