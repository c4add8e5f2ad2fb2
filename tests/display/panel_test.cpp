/*
 * Checks the file list and the three mark rows of the panel by the colours in their character
 * cells. Each draw call takes the value to highlight, lights the matching entry and darkens the
 * others, so calling it again must leave no trace of the former state. The last test draws
 * everything unlit and compares it with the expected texts pixel by pixel, which colours alone
 * could not verify.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "display/panel.h"
#include "display/pixels_fixture.h"
#include "platform/graphics.h"
#include "support/test_support.h"

namespace {

// The colours of the 8x8 cell of one mark or the band of one panel line.
std::set<int> cell(int x, int y) { return test::colours_in(x, y, x + 7, y + 7); }

// Sets are compared for equality, so a blank cell, which is {0}, counts as neither lit nor dark.
const std::set<int> LIT = {0, 15};
const std::set<int> DARK = {0, 8};

TEST(FilePanel, MarksOneSlotAndShowsTheTenthOnlyForTheThirdGame) {
    struct Case {
        int z, type;
    } cases[] = {{0, 2}, {10, 0}, {3, 1}, {9, 0}, {10, 2}};
    for (const auto& c : cases) {
        test::Screen screen;
        draw_file_panel(c.z, game_of_code(c.type));
        for (int k = 1; k <= 10; ++k) {
            // Slot k starts at row 50 + 10k and is 8 rows high: slot 3 covers 80 to 87.
            const auto colours = test::colours_in(16, 50 + 10 * k, 130, 57 + 10 * k);
            // Slot 10 must stay blank for the other games even when z is 10, and then no slot is
            // marked.
            if (k == 10 && c.type != 2)
                EXPECT_EQ(colours, std::set<int>{0}) << "z " << c.z << " type " << c.type;
            else
                EXPECT_EQ(colours, (std::set<int>{0, k == c.z ? 7 : 8}))
                    << "slot " << k << " z " << c.z << " type " << c.type;
        }
    }
}

TEST(FilePanel, RedrawClearsThePreviousMarking) {
    test::Screen screen;
    draw_file_panel(3, game_of_code(2));
    draw_file_panel(5, game_of_code(0));
    EXPECT_EQ(test::colours_in(16, 80, 130, 87), DARK);
    EXPECT_EQ(test::colours_in(16, 100, 130, 107), (std::set<int>{0, 7}));
    EXPECT_EQ(test::colours_in(16, 150, 130, 157), std::set<int>{0});
}

struct Indicator {
    const char* name;
    void (*draw)(int);
    int y;
    std::vector<std::pair<int, int>> marks;  // x and the value that lights it
    std::vector<int> none;                   // values that light no mark
};

TEST(Indicators, LightTheMarkOfTheirValueAndNoneForOthers) {
    const Indicator indicators[] = {
        {"Increase", draw_increase_indicator, 400, {{88, 2}, {96, 1}, {104, 0}, {112, -1}, {120, -2}}, {5, 3, -3}},
        {"AutoStep", draw_autostep_indicator, 420, {{88, -1}, {104, 0}, {120, 1}}, {2, 5}},
        {"Animate", draw_animate_indicator, 440, {{88, 3}, {98, 0}, {109, 1}, {120, 2}}, {5, -1}},
    };
    for (const auto& ind : indicators) {
        std::vector<int> values = ind.none;
        for (auto [x, v] : ind.marks) values.push_back(v);
        for (int z : values) {
            test::Screen screen;
            // A lit mark left from an earlier state must go.
            for (auto [x, v] : ind.marks) ind.draw(v);
            // The draws above end with the last mark lit, -2 at x 120 for Increase, so this call
            // must darken it unless z is that value.
            ind.draw(z);
            for (auto [x, v] : ind.marks)
                EXPECT_EQ(cell(x, ind.y), v == z ? LIT : DARK) << ind.name << " z " << z << " mark at " << x;
        }
    }
}

// A k of -1 raises the setting by one and 1 lowers it, wrapping within -2 to 2: -1 at 2 gives -2.
// The other k in the table, 0 and 7, leave it unchanged.
TEST(Indicators, IncrementWrapsAndRedrawsTheIncreaseIndicator) {
    struct Case {
        int k, incr, result;
    } cases[] = {{-1, 0, 1}, {-1, 2, -2}, {1, -2, 2}, {1, 0, -1}, {0, 1, 1}, {7, -1, -1}};
    // Indexed by setting + 2; larger settings lie further left, so 2 reads index 4 and x 88.
    const int x_of[] = {120, 112, 104, 96, 88};  // settings -2 .. 2
    for (const auto& c : cases) {
        test::Screen screen;
        EXPECT_EQ(change_increase(c.k, c.incr), c.result) << "k " << c.k << " incr " << c.incr;
        for (int v = -2; v <= 2; ++v)
            EXPECT_EQ(cell(x_of[v + 2], 400), v == c.result ? LIT : DARK) << "k " << c.k << " incr " << c.incr;
    }
}

// Every line and mark drawn dark, glyph for glyph: the file panel's texts,
// the Increase letters and the code-437 arrows and bullets.
TEST(Panel, LinesAndMarksAreTheirExactGlyphs) {
    struct Glyphs {
        int x, y;
        std::string text;
    };
    const std::vector<Glyphs> want_all = {
        {16, 60, "F1  - maxpanic"}, {16, 70, "F2  - maxrace"}, {16, 80, "F3  - minpanic"}, {16, 90, "F4  - minrace"},
        {16, 100, "F5  - pace"},    {16, 110, "F6  - pass1"},  {16, 120, "F7  - pass2"},    {16, 130, "F8  - pit"},
        {16, 140, "F9  - race"},    {16, 150, "F10 - spot1"},
        {88, 400, "X"}, {96, 400, "X"}, {104, 400, "X"}, {112, 400, "x"}, {120, 400, "x"},
        {88, 420, "\x11"}, {104, 420, "\x07"}, {120, 420, "\x10"},
        {88, 440, "\xae"}, {98, 440, "\x07"}, {109, 440, "\x10"}, {120, 440, "\xaf"},
    };
    dos::Framebuffer want;
    {
        test::Screen expected;
        dos::setcolor(8);
        dos::settextjustify(dos::LEFT_TEXT, dos::TOP_TEXT);
        for (const auto& g : want_all) dos::outtextxy(g.x, g.y, g.text.c_str());
        want = dos::framebuffer();
    }
    test::Screen screen;
    // Game 2 is needed for the F10 line to appear, and the two constants light nothing, so the
    // whole panel has the single colour set above.
    draw_file_panel(NO_SLOT, game_of_code(2));
    draw_increase_indicator(NOTHING_MARKED);
    draw_autostep_indicator(NOTHING_MARKED);
    draw_animate_indicator(NOTHING_MARKED);
    // The whole rectangle is compared, gaps included, so a stray pixel between the texts fails as
    // well.
    for (int y = 60; y <= 450; ++y)
        for (int x = 15; x <= 130; ++x) ASSERT_EQ(screen.at(x, y), want.at(x, y)) << x << "," << y;
}

}  // namespace
