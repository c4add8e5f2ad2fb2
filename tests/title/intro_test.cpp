// The title screen at the places its layout fixes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/program_exit.h"
#include "support/test_support.h"
#include "title/intro.h"

using namespace dos;

namespace {

struct Region {
    int pixels = 0;
    int l = 640, t = 480, r = -1, b = -1;
};

// The 4-connected regions of light grey above the version line.
std::vector<Region> light_grey_regions() {
    std::vector<Region> regions;
    std::vector<char> seen(640 * 200, 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x) {
            if (seen[y * 640 + x] || getpixel(x, y) != LIGHTGRAY) continue;
            Region reg;
            std::vector<std::pair<int, int>> todo{{x, y}};
            seen[y * 640 + x] = 1;
            while (!todo.empty()) {
                auto [px, py] = todo.back();
                todo.pop_back();
                ++reg.pixels;
                reg.l = std::min(reg.l, px);
                reg.r = std::max(reg.r, px);
                reg.t = std::min(reg.t, py);
                reg.b = std::max(reg.b, py);
                for (auto [nx, ny] : {std::pair{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}}) {
                    if (nx < 0 || nx >= 640 || ny < 0 || ny >= 200 || seen[ny * 640 + nx]) continue;
                    if (getpixel(nx, ny) != LIGHTGRAY) continue;
                    seen[ny * 640 + nx] = 1;
                    todo.emplace_back(nx, ny);
                }
            }
            regions.push_back(reg);
        }
    return regions;
}

}  // namespace

TEST(Intro, SeparatorLineAndNothingBelowIt) {
    test::Screen screen;
    Intro();
    for (int x = 20; x <= 600; ++x) EXPECT_EQ(screen.at(x, 380), DARKGRAY) << x;
    EXPECT_EQ(screen.at(19, 380), BLACK);
    EXPECT_EQ(screen.at(601, 380), BLACK);
    EXPECT_EQ(screen.at(300, 379), BLACK);
    // The strip of the start-up dialogue is left empty.
    for (int y = 381; y < 480; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(screen.at(x, y), BLACK) << x << "," << y;
}

TEST(Intro, GameNamesAreCyanWithABlueShadowTwoPixelsRightAndBelow) {
    test::Screen screen;
    Intro();
    int cyan = 0, blue = 0;
    for (int y = 225; y < 300; ++y)
        for (int x = 0; x < 640; ++x) {
            const int c = screen.at(x, y);
            // Every face pixel has its shadow (or another face pixel) below right,
            // and every visible shadow pixel has its face above left.
            if (c == CYAN) {
                ++cyan;
                const int s = screen.at(x + 2, y + 2);
                EXPECT_TRUE(s == BLUE || s == CYAN) << x << "," << y;
            } else if (c == BLUE) {
                ++blue;
                EXPECT_EQ(screen.at(x - 2, y - 2), CYAN) << x << "," << y;
            }
        }
    EXPECT_GT(cyan, 1000);
    EXPECT_GT(blue, 300);

    // The texts themselves, at their anchors: the same three lines drawn on
    // an empty screen give the same pixels.
    std::vector<int> title;
    for (int y = 195; y < 300; ++y)
        for (int x = 0; x < 640; ++x) title.push_back(screen.at(x, y));
    cleardevice();
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    setcolor(DARKGRAY);
    outtextxy(320, 200, "version 4.0  -  for");
    const char* games[] = {"IndyCar Racing II", "NASCAR Racing", "NASCAR Racing 2"};
    setcolor(BLUE);
    for (int i = 0; i < 3; ++i) outtextxy(320, 232 + 20 * i, games[i]);
    setcolor(CYAN);
    for (int i = 0; i < 3; ++i) outtextxy(318, 230 + 20 * i, games[i]);
    std::vector<int> expected;
    for (int y = 195; y < 300; ++y)
        for (int x = 0; x < 640; ++x) expected.push_back(screen.at(x, y));
    EXPECT_EQ(title, expected);
}

TEST(Intro, EveryLetterIsLightGreyInsideADarkGreyOutline) {
    test::Screen screen;
    Intro();
    const auto letters = light_grey_regions();
    ASSERT_EQ(letters.size(), 6u) << "T a r v i k";
    // Left to right, the T tall, the rest short, all on the baseline.
    EXPECT_EQ(letters[0].t, 31);
    for (std::size_t i = 0; i < letters.size(); ++i) {
        EXPECT_EQ(letters[i].b, 179) << i;
        EXPECT_GT(letters[i].pixels, 1000) << i;
        if (i > 0) {
            EXPECT_EQ(letters[i].t, 111) << i;
        }
    }
    // Light grey never meets black: the outline is closed all round.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x) {
            if (screen.at(x, y) != LIGHTGRAY) continue;
            for (auto [nx, ny] : {std::pair{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}}) {
                ASSERT_NE(screen.at(nx, ny), BLACK) << x << "," << y;
            }
        }
    // One row above the baseline each stem is outline, fill, outline on black:
    // T, a, r, v, i and the k's stem and leg.
    std::string row;
    for (int x = 0; x < 640; ++x) {
        const int p = screen.at(x, 179);
        const char k = p == BLACK ? '.' : p == DARKGRAY ? '8' : p == LIGHTGRAY ? '7' : '?';
        if (row.empty() || row.back() != k) row += k;
    }
    EXPECT_EQ(row, ".878.878.878.878.878.878.878.");
}

TEST(Intro, LogoStaysInsideItsArea) {
    test::Screen screen;
    Intro();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x) {
            const int c = screen.at(x, y);
            if (c == BLACK) continue;
            // Above the version line only the logo and the credits in the upper right.
            const bool credits = x >= 350 && y >= 35 && y <= 77 && c == DARKGRAY;
            const bool logo = x >= 15 && x <= 625 && y >= 30 && y <= 180 && (c == DARKGRAY || c == LIGHTGRAY);
            ASSERT_TRUE(credits || logo) << x << "," << y << " colour " << c;
            if (!credits) {
                ASSERT_FALSE(x > 340 && y < 110) << x << "," << y;
            }
        }
}

TEST(Intro, ReadsNoKeyAndLeavesItsDrawingState) {
    test::Screen screen("x");
    Intro();
    EXPECT_FALSE(screen.host().keys_ended());
    EXPECT_EQ(screen.host().now_ms(), 0u);
    EXPECT_TRUE(screen.host().tones().empty());
    EXPECT_EQ(getch(), 'x');

    EXPECT_EQ(getcolor(), DARKGRAY);
    EXPECT_EQ(textheight("x"), 8);
    cleardevice();
    bar(10, 10, 10, 10);
    EXPECT_EQ(screen.at(10, 10), LIGHTGRAY);
    line(20, 20, 35, 20);  // solid
    for (int x = 20; x <= 35; ++x) EXPECT_EQ(screen.at(x, 20), DARKGRAY) << x;
    outtextxy(100, 100, "\xDB");  // left and top
    EXPECT_EQ(screen.at(100, 100), DARKGRAY);
    EXPECT_EQ(screen.at(107, 107), DARKGRAY);
    EXPECT_EQ(screen.at(99, 100), BLACK);
}
