// The mouse beside the keys: clicks and the wheel in the command loop, and
// nowhere else.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "editor/command_loop.h"
#include "editor/editor_fixture.h"
#include "support/test_support.h"

namespace {

TEST(Mouse, ClicksAndTheWheelDoWhatTheKeysDoWithoutASignal) {
    struct Case {
        const char* input;
        int type, zoom;  // the game, and the scale the editor starts at
        int X, slot, Y, ZOOM;
    };
    // From record 50 of 100, slot 9, no pan. Columns of points stand ZOOM
    // pixels apart from the cursor's at x 390; a click takes the nearest
    // one drawn.
    const Case cases[] = {
        {"CLICK 390 240", 0, 1, 50, 9, 0, 1},
        {"CLICK 400 100", 0, 1, 60, 9, 0, 1},
        {"CLICK 139 1", 0, 1, 99, 9, 0, 1},    // 251 back, round the lap
        {"CLICK 638 478", 0, 1, 98, 9, 0, 1},  // 248 on
        {"CLICK 393 9", 0, 8, 50, 9, 0, 8},
        {"CLICK 394 9", 0, 8, 51, 9, 0, 8},
        {"CLICK 386 9", 0, 8, 49, 9, 0, 8},
        {"CLICK 139 9", 0, 8, 19, 9, 0, 8},    // the leftmost column, x 142
        {"CLICK 638 9", 0, 5, 99, 9, 0, 5},    // the rightmost, x 635
        // Outside the graph: the status panel, the window's edges.
        {"CLICK 138 240 CLICK 100 300 CLICK 0 0 CLICK 390 0 CLICK 390 479 CLICK 639 240", 0, 1, 50, 9, 0, 1},
        // The file panel: line k from y 50 + 10k.
        {"CLICK 16 60", 0, 1, 50, 1, 0, 1},
        {"CLICK 130 149", 0, 1, 50, 9, 0, 1},
        {"CLICK 60 95", 2, 1, 50, 4, 0, 1},
        {"CLICK 20 155", 0, 1, 50, 9, 0, 1},   // no tenth file in this game
        {"CLICK 20 155", 2, 1, 50, 10, 0, 1},
        {"CLICK 14 100 CLICK 20 59 CLICK 131 100", 0, 1, 50, 9, 0, 1},
        // Away from the user is Up and +; the limits stop the wheel.
        {"WHEEL 3", 0, 1, 50, 9, 3, 1},
        {"WHEEL -2", 0, 1, 50, 9, -2, 1},
        {"WHEEL 20", 0, 1, 50, 9, 15, 1},
        {"WHEEL -1000", 0, 1, 50, 9, -15, 1},
        {"CTRL-WHEEL 2", 0, 1, 50, 9, 0, 3},
        {"CTRL-WHEEL 10", 0, 1, 50, 9, 0, 8},
        {"CTRL-WHEEL -1", 0, 1, 50, 9, 0, 1},
        {"CTRL-WHEEL 1 WHEEL 30 CTRL-WHEEL -1", 0, 1, 50, 9, 15, 1},  // the pan kept within the new limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        test::EditorTables t(100, game_of_code(c.type));
        t.ed.cursor = 50;
        t.ed.zoom = c.zoom;
        test::Screen screen(c.input);
        EXPECT_EQ(test::until_keys_end([&] { command_loop(t.ed); }), 3);
        EXPECT_EQ(t.ed.cursor, c.X);
        EXPECT_EQ(t.ed.slot, c.slot);
        EXPECT_EQ(t.ed.pan, c.Y);
        EXPECT_EQ(t.ed.zoom, c.ZOOM);
        EXPECT_TRUE(screen.host().tones().empty());
    }
}

// Everywhere but the command loop (the title, the track menu, entries,
// adjust modes, copy, fill, the animation, the exit menu) a session with
// mouse actions among its keys goes as it goes without them.
TEST(Mouse, NothingOutsideTheCommandLoop) {
    // The session's keys, with the mouse at each ~: the track menu, a typed
    // entry, an adjust mode, a copy, a fill left at its first question, the
    // animation, the exit menu and back, then save and leave.
    const std::string session =
        "~ a SHOT p ~ \"12\" ~ ENTER SHOT ALT-S ~ UP ~ ESC INS ~ s ~ RIGHT*3 ~ INS ~ F3 ~ UP ~ ENTER "
        "SHOT DEL ~ c ~ ESC ENTER ~ WAIT 2000 ~ s ~ ESC SHOT ESC ~ BS SHOT ESC ~ ENTER ~";
    const std::string script = std::regex_replace(session, std::regex("~"), "CLICK 400 100 CLICK 16 60 WHEEL 3 CTRL-WHEEL 2");
    const std::string keys_only = std::regex_replace(session, std::regex("~"), "");
    test::TempDir root;
    test::TrackLayout layout;
    layout.trkid = "atlanta";
    layout.files = 10;
    test::make_dirs(root / "mouse");
    test::make_dirs(root / "keys");
    const std::string with_mouse = test::make_game(root / "mouse", 2);
    test::make_track(root / "mouse", layout);
    const std::string without = test::make_game(root / "keys", 2);
    test::make_track(root / "keys", layout);

    const std::string race = test::read_file(root / "keys/tracks/atlanta/race.lp");
    const auto a = test::run_program(with_mouse, script);
    const auto b = test::run_program(without, keys_only);
    EXPECT_EQ(a->exit_code, 0);  // saved and left, the steps as they stand
    EXPECT_EQ(b->exit_code, 0);
    ASSERT_EQ(a->host.shots().size(), b->host.shots().size());
    for (std::size_t i = 0; i < a->host.shots().size(); ++i)
        EXPECT_EQ(a->host.shots()[i].pixels, b->host.shots()[i].pixels) << "shot " << i + 1;
    EXPECT_EQ(a->host.last_screen().pixels, b->host.last_screen().pixels);
    EXPECT_EQ(a->host.tone_log(), b->host.tone_log());
    EXPECT_EQ(a->host.console(), b->host.console());
    EXPECT_NE(test::read_file(root / "keys/tracks/atlanta/race.lp"), race) << "the edits were saved";
    for (const char* file : {"race.lp", "minpanic.lp"})
        EXPECT_EQ(test::read_file(root / "mouse/tracks/atlanta/" + file), test::read_file(root / "keys/tracks/atlanta/" + file))
            << file;
}

}  // namespace
