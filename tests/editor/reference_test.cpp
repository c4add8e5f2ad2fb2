// The reference curves in the command loop: Shift-F1 to Shift-F10 show a
// slot's table, o the current file as loaded, r hides them; every drawing
// of the graph draws them; the value fields' second lines show their values
// until an edit takes the line; the exit sequence ends them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/pixels_fixture.h"
#include "editor/command_loop.h"
#include "editor/editor_fixture.h"
#include "platform/graphics.h"
#include "support/test_support.h"

namespace {

constexpr int NONE = Editor::NO_REFERENCE, LOADED = Editor::LOADED_REFERENCE;

// 100 records; every file at 100 mph but maxpanic.lp at 50 mph; record 1
// with values of its own in race.lp and maxpanic.lp; the tables kept as
// loaded.
struct Track : test::EditorTables {
    explicit Track(GameCode type = GameCode::INDYCAR2) : EditorTables(100, type) {
        for (int k = 1; k <= files_of_game(type); ++k)
            for (int i = 0; i < 100; ++i) (*m[k])[i] = {CEIL((k == 1 ? 50 : 100) / SPEED_FACTOR), 0, 0};
        (*m[9])[0] = {CEIL(100 / SPEED_FACTOR), 3000, CEIL(2 / POSITION_FACTOR)};
        (*m[1])[0] = {CEIL(50 / SPEED_FACTOR), -1500, CEIL(-7.25 / POSITION_FACTOR)};
        ed.loaded = copy_of(m);
    }
};

struct Outcome {
    int rings1, rings2;
    std::vector<dos::Framebuffer> shots;
};

Outcome run(Track& t, const char* keys) {
    test::Screen screen(keys);
    EXPECT_NE(test::until_keys_end([&] { command_loop(t.ed); }), 0) << keys;
    return {test::count_signals(screen.host().tones(), 1), test::count_signals(screen.host().tones(), 2),
            screen.host().shots()};
}

TEST(Reference, KeysChooseTheReferenceAndTheMessageLineNamesIt) {
    struct Case {
        GameCode type;
        const char* keys;
        int reference, rings;
        const char* message;  // of the last pass
    } cases[] = {
        {GameCode::INDYCAR2, "SHIFT-F1", 1, 0, "Reference: maxpanic.lp"},
        {GameCode::INDYCAR2, "SHIFT-F9", 9, 0, "Reference: race.lp"},
        {GameCode::NASCAR2, "SHIFT-F10", 10, 0, "Reference: spot1.lp"},
        {GameCode::INDYCAR2, "SHIFT-F10", NONE, 1, ""},
        {GameCode::NASCAR1, "SHIFT-F3 SHIFT-F10", 3, 1, ""},
        {GameCode::INDYCAR2, "SHIFT-F2 F3", 2, 0, ""},
        {GameCode::INDYCAR2, "SHIFT-F2 r", NONE, 0, ""},
        {GameCode::INDYCAR2, "r", NONE, 0, ""},
        {GameCode::INDYCAR2, "o", LOADED, 0, "Reference: race.lp as loaded, no record differs"},
        {GameCode::INDYCAR2, "SHIFT-F4 o", LOADED, 0, "Reference: race.lp as loaded, no record differs"},
        {GameCode::INDYCAR2, "o SHIFT-F4", 4, 0, "Reference: minrace.lp"},
    };
    for (const auto& c : cases) {
        Track t(c.type);
        const Outcome r = run(t, c.keys);
        EXPECT_EQ(t.ed.reference, c.reference) << c.keys;
        EXPECT_EQ(r.rings1, c.rings) << c.keys;
        EXPECT_EQ(t.ed.message, c.message) << c.keys;
    }
}

// o compares the current file with the same file as loaded, whichever file
// is current.
TEST(Reference, TheLoadedStateCountsTheRecordsThatDiffer) {
    struct Case {
        const char* keys;
        const char* message;
    } cases[] = {
        {"DEL s RIGHT*40 DEL \"150\" ENTER o", "Reference: race.lp as loaded, 41 records differ"},
        {"DEL c RIGHT*9 DEL \"1\" r ENTER o", "Reference: race.lp as loaded, 10 records differ"},
        {"s \"1\" ENTER o", "Reference: race.lp as loaded, 1 record differs"},
        {"s \"100\" ENTER o", "Reference: race.lp as loaded, no record differs"},
        {"F2 s \"1\" ENTER F1 o", "Reference: maxpanic.lp as loaded, no record differs"},
        {"F2 s \"1\" ENTER o", "Reference: maxrace.lp as loaded, 1 record differs"},
        {"INS s INS F2 ENTER o", "Reference: maxrace.lp as loaded, no record differs"},
    };
    for (const auto& c : cases) {
        Track t;
        run(t, c.keys);
        EXPECT_EQ(t.ed.message, c.message) << c.keys;
        EXPECT_EQ(t.ed.reference_table(), t.ed.loaded[t.ed.slot].get()) << c.keys;
    }
    // The reference follows the current file when another is chosen.
    Track t;
    run(t, "o F2");
    EXPECT_EQ(t.ed.reference_table(), t.ed.loaded[2].get());
}

// Without a copy of the tables as loaded, o is refused.
TEST(Reference, NoLoadedStateNoReference) {
    Track t;
    t.ed.loaded = {};
    const Outcome r = run(t, "o");
    EXPECT_EQ(r.rings1, 1);
    EXPECT_EQ(t.ed.reference, NONE);
}

// Inside a command the shifted function keys are refused as any key without
// a meaning there (Alt-A, also 0 and a scan code) is refused.
TEST(Reference, InsideCommandsTheShiftedKeysAreRefusedAsBefore) {
    struct Case {
        const char* shifted;
        const char* other;
    } cases[] = {
        {"ALT-S SHIFT-F1 ESC", "ALT-S ALT-A ESC"},
        {"s SHIFT-F1 ESC", "s ALT-A ESC"},
        {"INS SHIFT-F2 ESC", "INS ALT-A ESC"},
        {"INS s INS SHIFT-F2 F2 ESC", "INS s INS ALT-A F2 ESC"},
        {"INS s SHIFT-F1 ESC", "INS s ALT-A ESC"},
        {"DEL s SHIFT-F1 ESC", "DEL s ALT-A ESC"},
        {"DEL s DEL SHIFT-F1 ESC", "DEL s DEL ALT-A ESC"},
    };
    for (const auto& c : cases) {
        Track t, u;
        const Outcome shifted = run(t, c.shifted), other = run(u, c.other);
        EXPECT_GT(shifted.rings1, 0) << c.shifted;
        EXPECT_EQ(shifted.rings1, other.rings1) << c.shifted;
        EXPECT_EQ(shifted.rings2, other.rings2) << c.shifted;
        EXPECT_EQ(t.ed.reference, NONE) << c.shifted;
        EXPECT_EQ(t.ed.slot, u.ed.slot) << c.shifted;
    }
}

// maxpanic.lp's 50 mph lie on one row of colour 6 across the whole graph in
// every drawing of it while it is the reference; the current file's 100 mph
// elsewhere.
TEST(Reference, EveryDrawingOfTheGraphDrawsIt) {
    struct Case {
        const char* keys;
        int columns;
        int zoom = 1;
    } cases[] = {
        {"SHIFT-F1 SHOT", 500},
        {"SHIFT-F1 ALT-S UP UP SHOT", 500},      // the adjust mode's redraws
        {"SHIFT-F1 INS SHOT", 500},              // copy and fill over the last pass
        {"SHIFT-F1 DEL SHOT", 500},
        {"SHIFT-F1 DEL s RIGHT SHOT", 500},      // the range
        {"SHIFT-F1 INS s INS SHOT", 500},        // the target
        {"SHIFT-F1 INS s INS F3 LEFT SHOT", 500},  // the position, on the target
        {"SHIFT-F1 F3 SHOT", 500},
        {"SHIFT-F1 + SHOT", 250, 2},
        {"SHIFT-F1 r SHOT", 0},
        {"SHOT", 0},
    };
    for (const auto& c : cases) {
        Track t;
        const Outcome r = run(t, c.keys);
        ASSERT_EQ(r.shots.size(), 1u) << c.keys;
        const int row = static_cast<int>(std::ceil(240 - c.zoom * (CEIL(50 / SPEED_FACTOR) * SPEED_FACTOR)));
        EXPECT_EQ(test::count_in(r.shots[0], 139, row, 638, row, dos::BROWN), c.columns) << c.keys;
        EXPECT_EQ(test::count_in(r.shots[0], 139, 1, 638, 478, dos::BROWN), c.columns) << c.keys;
    }
}

// What the value fields show, drawn here on a blank screen: the labels of
// the second lines (in their fields' colours), the cur. values and what
// each second line holds.
struct SecondLine {
    const char* label;
    std::string right;  // a value with its right edge at x 120, or ""
    std::string left;   // an edit's text from x 64 with its underline ("_": the underline alone), or ""
};

dos::Framebuffer value_fields(const std::string (&cur)[3], const SecondLine (&second)[3]) {
    test::Screen screen;
    const int tops[3] = {280, 320, 360};
    const int colours[3] = {dos::WHITE, dos::YELLOW, dos::CYAN};
    dos::settextstyle(dos::DEFAULT_FONT, dos::HORIZ_DIR, 1);
    for (int k = 0; k < 3; ++k) {
        const int y = tops[k] + 10;
        dos::settextjustify(dos::LEFT_TEXT, dos::TOP_TEXT);
        dos::setcolor(colours[k]);
        dos::outtextxy(16, y, second[k].label);
        dos::setcolor(dos::LIGHTGRAY);
        if (!second[k].left.empty()) {
            dos::outtextxy(64, y, second[k].left == "_" ? "" : second[k].left.c_str());
            dos::line(64, y + 9, 128, y + 9);
        }
        dos::settextjustify(dos::RIGHT_TEXT, dos::TOP_TEXT);
        dos::outtextxy(120, tops[k], cur[k].c_str());
        if (!second[k].right.empty()) dos::outtextxy(120, y, second[k].right.c_str());
    }
    return dos::framebuffer();
}

std::string shown(std::int32_t raw, int field) {
    char T[16];
    Gcvt(raw * FACTOR[field], T);
    return T;
}

bool same_fields(const dos::Framebuffer& a, const dos::Framebuffer& b) {
    for (int y = 270; y <= 385; ++y)
        for (int x = 8; x <= 134; ++x)
            if (a.at(x, y) != b.at(x, y)) return false;
    return true;
}

TEST(Reference, TheSecondLinesShowItsValuesUntilAnEditTakesOne) {
    Track t;
    const auto& race = (*t.m[9])[0];
    const auto& maxpanic = (*t.m[1])[0];
    const std::string cur[3] = {shown(race[POSITION], POSITION), shown(race[SPEED], SPEED),
                                shown(race[CORIOLIS], CORIOLIS)};
    const SecondLine ref[3] = {{"ref :", shown(maxpanic[POSITION], POSITION), ""},
                               {"ref :", shown(maxpanic[SPEED], SPEED), ""},
                               {"ref :", shown(maxpanic[CORIOLIS], CORIOLIS), ""}};
    const SecondLine none = {"new :", "", ""};
    struct Case {
        const char* keys;
        SecondLine lines[3];
    } cases[] = {
        {"SHOT", {none, none, none}},
        {"SHIFT-F1 SHOT", {ref[0], ref[1], ref[2]}},
        {"SHIFT-F1 s SHOT", {ref[0], {"new :", "", "_"}, ref[2]}},
        {"SHIFT-F1 s \"12\" SHOT", {ref[0], {"new :", "", "12"}, ref[2]}},
        {"SHIFT-F1 s ESC SHOT", {ref[0], ref[1], ref[2]}},
        {"SHIFT-F1 ALT-C SHOT", {ref[0], ref[1], {"new :", "", cur[2]}}},
        {"SHIFT-F1 ALT-P ENTER SHOT", {ref[0], ref[1], ref[2]}},
        {"SHIFT-F1 r SHOT", {none, none, none}},
    };
    std::vector<dos::Framebuffer> shots;
    for (const auto& c : cases) {
        Track fresh;
        const Outcome r = run(fresh, c.keys);
        ASSERT_EQ(r.shots.size(), 1u) << c.keys;
        shots.push_back(r.shots[0]);
    }
    for (std::size_t k = 0; k < std::size(cases); ++k)
        EXPECT_TRUE(same_fields(shots[k], value_fields(cur, cases[k].lines))) << cases[k].keys;
}

// The exit sequence ends the reference and gives the second lines their
// "new :" labels back, with nothing on them.
TEST(Reference, TheExitSequenceEndsIt) {
    Track t;
    dos::Framebuffer blank;
    {
        test::Screen screen("SHIFT-F1 ESC");
        EXPECT_EQ(test::until_keys_end([&] { command_loop(t.ed); }), -1);
        blank = dos::framebuffer();
    }
    EXPECT_EQ(t.ed.reference, NONE);
    const std::string nothing[3];
    const SecondLine none = {"new :", "", ""};
    EXPECT_TRUE(same_fields(blank, value_fields(nothing, {none, none, none})));
}

}  // namespace
