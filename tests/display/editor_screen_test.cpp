/*
 * Draws the editor's static screen with draw_editor_screen and checks the pixels it leaves, then
 * the signal and pauses that come before the old picture is cleared. A graphics session has to be
 * open before the call, so each test creates its screen object first. Some checks sample points or
 * compare the set of colours in a rectangle, which catches misplaced or miscoloured output. Others
 * draw the expected text in a session of their own, keep a copy of that framebuffer and compare
 * pixel by pixel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "display/editor_screen.h"
#include "display/pixels_fixture.h"
#include "platform/graphics.h"
#include "support/test_support.h"

namespace {

TEST(EditorScreen, FrameDividerAndOpenBoxes) {
    test::Screen screen;
    draw_editor_screen(game_of_code(0), "Test Track");
    for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {639, 479}, {0, 479}, {320, 0}, {320, 479}, {0, 240}, {639, 240}})
        EXPECT_EQ(screen.at(x, y), 8) << "frame " << x << "," << y;
    for (int y : {3, 240, 476}) EXPECT_EQ(screen.at(138, y), 8) << "divider " << y;
    for (int y : {2, 477}) EXPECT_EQ(screen.at(138, y), 0) << "divider " << y;

    // Box 1 has neither top nor left edge.
    for (auto [x, y] : {std::pair{135, 3}, {135, 20}, {135, 38}, {70, 38}, {3, 38}}) EXPECT_EQ(screen.at(x, y), 8);
    EXPECT_EQ(screen.at(70, 3), 0);
    EXPECT_EQ(screen.at(3, 20), 0);
    struct Box {
        int top, bottom;
    } boxes[] = {{41, 168}, {171, 208}, {211, 258}, {261, 388}, {391, 458}};
    for (const auto& b : boxes) {
        // Halfway down, only the right edge may be lit: for rows 41 and 168 this is (41 + 168) / 2
        // = 104, where x 135 is coloured and x 3 is black because the box is open on the left.
        const int mid = (b.top + b.bottom) / 2;
        for (auto [x, y] : {std::pair{3, b.top}, {70, b.top}, {135, b.top}, {135, mid}, {135, b.bottom}, {70, b.bottom},
                            {3, b.bottom}})
            EXPECT_EQ(screen.at(x, y), 8) << "box " << b.top << " at " << x << "," << y;
        EXPECT_EQ(screen.at(3, mid), 0) << "box " << b.top;
        EXPECT_EQ(screen.at(2, b.top), 0) << "box " << b.top;
        EXPECT_EQ(screen.at(136, mid), 0) << "box " << b.top;
    }
    // The graph area is left empty.
    EXPECT_EQ(test::colours_in(139, 1, 638, 478), std::set<int>{0});
}

TEST(EditorScreen, TitleBarWithBlackTitleAndVersionAndWhiteGameCode) {
    test::Screen screen;
    draw_editor_screen(game_of_code(2), "Test Track");
    for (auto [x, y] : {std::pair{3, 461}, {135, 461}, {3, 476}, {135, 476}, {60, 470}, {84, 466}})
        EXPECT_EQ(screen.at(x, y), 8) << x << "," << y;
    EXPECT_EQ(screen.at(2, 470), 0);
    EXPECT_EQ(screen.at(3, 460), 0);
    EXPECT_EQ(screen.at(3, 477), 0);
    // Characters are 8 pixels wide, so six letters fill x 7 to 54. The sets must match exactly: 0
    // and 8 both have to occur, and nothing else.
    EXPECT_EQ(test::colours_in(7, 466, 54, 473), (std::set<int>{0, 8}));       // "Tarvik"
    EXPECT_EQ(test::colours_in(55, 461, 84, 476), std::set<int>{8});           // blanks erase nothing
    EXPECT_EQ(test::colours_in(85, 466, 108, 473), (std::set<int>{0, 8}));     // "4.0"
    EXPECT_EQ(test::colours_in(109, 461, 115, 476), std::set<int>{8});
    // Black missing from this set shows that the code's background is the bar itself and not a
    // black cell.
    EXPECT_EQ(test::colours_in(116, 466, 131, 473), (std::set<int>{8, 15}));   // game code
}

TEST(EditorScreen, GameCodeNamesTheGame) {
    const char* codes[] = {"I2", "N1", "N2"};
    for (int type = 0; type <= 2; ++type) {
        // The glyphs the rasteriser draws for the code, white on the bar.
        dos::Framebuffer want;
        {
            // The block closes this session before the tested one opens; want outlives it with a
            // copy of the picture.
            test::Screen expected;
            dos::setfillstyle(dos::SOLID_FILL, 8);
            dos::bar(3, 461, 135, 476);
            dos::settextjustify(dos::LEFT_TEXT, dos::TOP_TEXT);
            dos::setcolor(15);
            dos::outtextxy(116, 466, codes[type]);
            want = dos::framebuffer();
        }

        test::Screen screen;
        draw_editor_screen(game_of_code(type), "X");
        for (int y = 466; y <= 473; ++y)
            for (int x = 116; x <= 131; ++x) ASSERT_EQ(screen.at(x, y), want.at(x, y)) << codes[type];
    }
}

struct Label {
    int x, y;
    const char* text;
    int colour;
};
// Drawn for game code 1 and the track "Test Track".
const Label labels[] = {
    {8, 10, "Track:", 8},           {8, 50, "LP-files:", 8},     {8, 180, "Distance:", 8},
    {8, 190, "Length  :", 8},       {8, 220, "Laptime:", 8},     {8, 230, "Avg.SPD:", 8},
    {8, 240, "Top SPD:", 8},        {8, 270, "POSITION [ft]:", 15}, {16, 280, "cur.:", 15},
    {16, 290, "new :", 15},         {8, 310, "SPEED [mph]:", 14}, {16, 320, "cur.:", 14},
    {16, 330, "new :", 14},         {8, 350, "CORIOLIS FORCE:", 3}, {16, 360, "cur.:", 3},
    {16, 370, "new :", 3},          {8, 400, "Increase:", 8},    {8, 420, "AutoStep:", 8},
    {8, 440, "Animate:", 8},        {16, 20, "Test Track", 7},   {16, 140, "F9  - race", 7},
    {16, 60, "F1  - maxpanic", 8},
};

TEST(EditorScreen, LabelsInTheirColours) {
    test::Screen screen;
    draw_editor_screen(game_of_code(1), "Test Track");
    for (const auto& l : labels) {
        // Last column of the text: "Track:" at x 8 has six characters and ends at 8 + 48 - 1 = 55.
        const int right = l.x + 8 * static_cast<int>(std::string(l.text).size()) - 1;
        EXPECT_EQ(test::colours_in(l.x, l.y, right, l.y + 7), (std::set<int>{0, l.colour})) << l.text;
    }
    // Nine files for this game: no tenth line.
    EXPECT_EQ(test::colours_in(15, 150, 130, 160), std::set<int>{0});
    // The dynamic fields are left for the command loop.
    for (int y : {180, 190, 220, 230, 240, 280, 320, 360})
        EXPECT_EQ(test::colours_in(88, y, 130, y + 7), std::set<int>{0}) << y;
}

// Colour sets alone would accept a wrong letter in the right colour, so this compares the shapes
// too.
TEST(EditorScreen, StaticTextsAreTheirExactGlyphs) {
    dos::Framebuffer want;
    {
        test::Screen expected;
        dos::settextjustify(dos::LEFT_TEXT, dos::TOP_TEXT);
        for (const auto& l : labels) {
            dos::setcolor(l.colour);
            dos::outtextxy(l.x, l.y, l.text);
        }
        want = dos::framebuffer();
    }
    test::Screen screen;
    draw_editor_screen(game_of_code(1), "Test Track");
    // Only the label cells are compared, because want holds the labels without frame, boxes or
    // title bar.
    for (const auto& l : labels) {
        const int right = l.x + 8 * static_cast<int>(std::string(l.text).size()) - 1;
        for (int y = l.y; y <= l.y + 7; ++y)
            for (int x = l.x; x <= right; ++x) ASSERT_EQ(screen.at(x, y), want.at(x, y)) << l.text << " at " << x << "," << y;
    }
}

// The last loading message stays up through the ready signal and a second's
// pause; only then is the screen cleared.
TEST(EditorScreen, ReadySignalAndASecondBeforeTheScreenIsCleared) {
    test::PausedScreen screen;
    // A patch in colour 5 plays the part of the earlier picture; it lies in the graph area, where
    // the new screen draws nothing, so only clearing can remove it.
    dos::setfillstyle(dos::SOLID_FILL, 5);
    dos::bar(300, 300, 310, 310);
    std::vector<std::uint32_t> pauses;
    bool cleared_early = false;
    // Stays -1 if the pause of 1000 ms does not happen, so that cannot be mistaken for zero
    // signals.
    int signals_before_second = -1;
    screen.watch = [&](std::uint32_t ms) {
        pauses.push_back(ms);
        cleared_early |= dos::getpixel(305, 305) != 5;
        if (ms == 1000) signals_before_second = test::count_signals(screen.tones(), 2);
    };
    draw_editor_screen(game_of_code(0), "X");
    EXPECT_FALSE(cleared_early);
    // back() on an empty vector is undefined, so the test has to stop here if nothing was
    // recorded.
    ASSERT_FALSE(pauses.empty());
    EXPECT_EQ(pauses.back(), 1000u);
    EXPECT_EQ(std::count(pauses.begin(), pauses.end(), 1000u), 1);
    EXPECT_EQ(std::count(pauses.begin(), pauses.end(), 100u), 1);
    EXPECT_EQ(signals_before_second, 2);
    // The same count after the return shows that no further signal follows the second's pause.
    EXPECT_EQ(test::count_signals(screen.tones(), 2), 2);
    EXPECT_EQ(dos::getpixel(305, 305), 0);
}

}  // namespace
