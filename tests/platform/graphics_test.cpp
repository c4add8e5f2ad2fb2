// The rasteriser at the pixels where its rules bite: corners, end points,
// pattern phases, fill borders, screen edges and text boxes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/graphics.h"
#include "support/test_support.h"

using namespace dos;

namespace {

// Pixels of colour c in the rectangle, corners inclusive.
int count(int c, int l = 0, int t = 0, int r = 639, int b = 479) {
    int n = 0;
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x) n += getpixel(x, y) == c;
    return n;
}

struct Box {
    int l, t, r, b;
};

// The smallest box around every pixel that is not 0; l > r when none is.
Box lit_box() {
    Box box{640, 480, -1, -1};
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (getpixel(x, y)) {
                box.l = std::min(box.l, x);
                box.t = std::min(box.t, y);
                box.r = std::max(box.r, x);
                box.b = std::max(box.b, y);
            }
    return box;
}

}  // namespace

TEST(Graphics, BarFillsBothCornersInclusiveAndNothingOutside) {
    struct Case {
        int l, t, r, b;
    } cases[] = {
        {100, 50, 139, 60},   // as given
        {139, 60, 100, 50},   // both corners swapped
        {139, 50, 100, 60},   // x swapped
        {100, 60, 139, 50},   // y swapped
    };
    for (const auto& c : cases) {
        test::Screen screen;
        setcolor(RED);  // the outline colour plays no part
        setfillstyle(SOLID_FILL, YELLOW);
        bar(c.l, c.t, c.r, c.b);
        SCOPED_TRACE(testing::Message() << c.l << "," << c.t << "," << c.r << "," << c.b);
        EXPECT_EQ(count(YELLOW), 40 * 11);
        EXPECT_EQ(count(YELLOW, 100, 50, 139, 60), 40 * 11);
        EXPECT_EQ(count(RED), 0);
    }
}

TEST(Graphics, BarOfOnePixelAndBarsClippedAtEveryEdge) {
    test::Screen screen;
    setfillstyle(SOLID_FILL, WHITE);
    bar(5, 5, 5, 5);
    EXPECT_EQ(count(WHITE), 1);
    EXPECT_EQ(screen.at(5, 5), WHITE);
    cleardevice();
    bar(-50, -50, 2, 3);
    bar(637, 476, 5000, 5000);
    bar(-10, 700, 700, 800);  // wholly below the screen
    EXPECT_EQ(count(WHITE), 3 * 4 + 3 * 4);
    EXPECT_EQ(screen.at(0, 0), WHITE);
    EXPECT_EQ(screen.at(639, 479), WHITE);
}

TEST(Graphics, LineIncludesBothEndPointsInEveryDirection) {
    struct Case {
        int x1, y1, x2, y2;
    } cases[] = {
        {10, 10, 40, 10}, {40, 10, 10, 10},    // horizontal, both ways
        {20, 5, 20, 30},  {20, 30, 20, 5},     // vertical
        {10, 10, 30, 30}, {30, 30, 10, 10},    // diagonal
        {10, 10, 50, 23}, {50, 23, 10, 10},    // shallow
        {10, 10, 17, 60}, {17, 60, 10, 10},    // steep
        {15, 15, 15, 15},                      // a single point
    };
    for (const auto& c : cases) {
        test::Screen screen;
        setcolor(LIGHTGREEN);
        line(c.x1, c.y1, c.x2, c.y2);
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
        EXPECT_EQ(screen.at(c.x1, c.y1), LIGHTGREEN);
        EXPECT_EQ(screen.at(c.x2, c.y2), LIGHTGREEN);
        // One pixel per step of the longer axis, none beyond the end points.
        const int steps = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
        EXPECT_EQ(count(LIGHTGREEN), steps + 1);
        const Box box = lit_box();
        EXPECT_EQ(box.l, std::min(c.x1, c.x2));
        EXPECT_EQ(box.r, std::max(c.x1, c.x2));
        EXPECT_EQ(box.t, std::min(c.y1, c.y2));
        EXPECT_EQ(box.b, std::max(c.y1, c.y2));
    }
}

TEST(Graphics, LineDrawnEitherWayGivesTheSamePixels) {
    test::Screen screen;
    setcolor(WHITE);
    line(3, 7, 90, 41);
    std::vector<int> forward;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) forward.push_back(getpixel(x, y));
    cleardevice();
    line(90, 41, 3, 7);
    std::vector<int> backward;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) backward.push_back(getpixel(x, y));
    EXPECT_EQ(forward, backward);
}

TEST(Graphics, DashedLineFollowsItsPatternAndRestartsAtEachLine) {
    test::Screen screen;
    setcolor(WHITE);
    setlinestyle(DASHED_LINE, 0, 1);
    line(100, 10, 131, 10);   // rightwards
    line(131, 20, 100, 20);   // leftwards: the pattern starts at x 131
    line(50, 100, 50, 131);   // vertical
    moveto(200, 30);
    lineto(205, 30);          // six pixels: five on, one off
    lineto(215, 30);          // restarts at 205: 205-209 on, 210-212 off, 213-215 on
    // 0xF8F8 bit 15 first: five on, three off.
    for (int i = 0; i < 32; ++i) {
        const int on = (i % 8) < 5 ? WHITE : BLACK;
        EXPECT_EQ(screen.at(100 + i, 10), on) << i;
        EXPECT_EQ(screen.at(131 - i, 20), on) << i;
        EXPECT_EQ(screen.at(50, 100 + i), on) << i;
    }
    const std::string expected = "#####...###";
    std::string got;
    for (int x = 205; x <= 215; ++x) got += screen.at(x, 30) ? '#' : '.';
    EXPECT_EQ(got, expected);

    setlinestyle(SOLID_LINE, 0, 1);
    line(100, 40, 131, 40);
    EXPECT_EQ(count(WHITE, 100, 40, 131, 40), 32);
}

TEST(Graphics, CurrentPositionMovesWithLinetoAndLinerelOnly) {
    test::Screen screen;
    setcolor(WHITE);
    EXPECT_EQ(getx(), 0);
    EXPECT_EQ(gety(), 0);
    moveto(10, 20);
    line(100, 100, 200, 200);
    outtextxy(300, 300, "text");
    EXPECT_EQ(getx(), 10);
    EXPECT_EQ(gety(), 20);
    lineto(30, 20);
    EXPECT_EQ(getx(), 30);
    EXPECT_EQ(gety(), 20);
    linerel(0, -15);
    EXPECT_EQ(getx(), 30);
    EXPECT_EQ(gety(), 5);
    linerel(-20, 0);
    lineto(10, 20);  // closes the outline
    for (auto [x, y] : {std::pair{10, 20}, {30, 20}, {30, 5}, {10, 5}, {20, 20}, {30, 12}, {20, 5}, {10, 12}})
        EXPECT_EQ(screen.at(x, y), WHITE) << x << "," << y;
    EXPECT_EQ(screen.at(20, 12), BLACK);
    cleardevice();
    EXPECT_EQ(getx(), 0);
    EXPECT_EQ(gety(), 0);
    EXPECT_EQ(count(BLACK), 640 * 480);
}

TEST(Graphics, RectangleOutlinesInTheCurrentColour) {
    test::Screen screen;
    setcolor(CYAN);
    setfillstyle(SOLID_FILL, RED);
    rectangle(10, 10, 20, 15);
    EXPECT_EQ(count(CYAN), 2 * 11 + 2 * 4);
    EXPECT_EQ(count(CYAN, 10, 10, 20, 15), 2 * 11 + 2 * 4);
    EXPECT_EQ(count(BLACK, 11, 11, 19, 14), 9 * 4);
    EXPECT_EQ(count(RED), 0);
}

TEST(Graphics, FloodFillStopsAtTheBorderColourOnly) {
    test::Screen screen;
    setcolor(DARKGRAY);
    rectangle(100, 100, 200, 150);
    // Other colours inside are part of the region and get filled.
    putpixel(150, 120, YELLOW);
    setcolor(WHITE);
    line(120, 110, 180, 110);
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    floodfill(101, 149, DARKGRAY);
    EXPECT_EQ(count(LIGHTGRAY), 99 * 49);
    EXPECT_EQ(count(LIGHTGRAY, 101, 101, 199, 149), 99 * 49);
    EXPECT_EQ(count(DARKGRAY), 2 * 101 + 2 * 49);
    EXPECT_EQ(count(YELLOW) + count(WHITE), 0);
}

TEST(Graphics, FloodFillDoesNotLeakThroughADiagonalLine) {
    test::Screen screen;
    setcolor(DARKGRAY);
    rectangle(0, 0, 100, 100);
    line(1, 1, 99, 99);
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    floodfill(60, 5, DARKGRAY);  // above the diagonal
    // Above: x > y inside the box. Below the diagonal nothing is touched.
    int above = 0;
    for (int y = 1; y < 100; ++y)
        for (int x = 1; x < 100; ++x) {
            if (x > y) {
                above += screen.at(x, y) == LIGHTGRAY;
            } else if (x < y) {
                EXPECT_EQ(screen.at(x, y), BLACK) << x << "," << y;
            }
        }
    EXPECT_EQ(above, 99 * 98 / 2);
    EXPECT_EQ(count(LIGHTGRAY, 101, 0, 639, 479), 0);
}

TEST(Graphics, FloodFillReachesEveryPocketOfAConcaveShape) {
    test::Screen screen;
    // A comb: teeth hanging down from a bar, open at the bottom, so the fill
    // must turn back up into every gap.
    setcolor(DARKGRAY);
    for (int x = 20; x <= 200; x += 20) line(x, 10, x, 90);
    line(20, 10, 200, 10);
    rectangle(10, 5, 210, 100);
    setfillstyle(SOLID_FILL, BLUE);
    floodfill(15, 95, DARKGRAY);
    for (int x = 30; x < 200; x += 20) EXPECT_EQ(screen.at(x, 11), BLUE) << x;
    EXPECT_EQ(screen.at(11, 6), BLUE);
    EXPECT_EQ(screen.at(209, 99), BLUE);
    EXPECT_EQ(screen.at(5, 3), BLACK);
    EXPECT_EQ(count(BLUE, 0, 0, 639, 4) + count(BLUE, 0, 101, 639, 479), 0);
}

TEST(Graphics, FloodFillOfTheOpenScreenAndItsRefusals) {
    {
        test::Screen screen;
        setfillstyle(SOLID_FILL, GREEN);
        floodfill(320, 240, WHITE);  // no border: the whole screen up to its edges
        EXPECT_EQ(count(GREEN), 640 * 480);
    }
    {
        test::Screen screen;
        setcolor(WHITE);
        rectangle(10, 10, 20, 20);
        setfillstyle(SOLID_FILL, GREEN);
        floodfill(10, 10, WHITE);   // seed on the border
        floodfill(-1, 15, WHITE);   // seeds off the screen
        floodfill(15, 480, WHITE);
        EXPECT_EQ(count(GREEN), 0);
        // Filling a second time with the same region leaves it as it is.
        floodfill(15, 15, WHITE);
        floodfill(15, 15, WHITE);
        EXPECT_EQ(count(GREEN), 9 * 9);
    }
}

TEST(Graphics, PixelsAndLinesAreClippedToTheScreen) {
    test::Screen screen;
    putpixel(-1, 0, WHITE);
    putpixel(640, 0, WHITE);
    putpixel(0, -1, WHITE);
    putpixel(0, 480, WHITE);
    EXPECT_EQ(count(WHITE), 0);
    putpixel(639, 479, WHITE);
    EXPECT_EQ(screen.at(639, 479), WHITE);
    EXPECT_EQ(getpixel(-1, 0), 0);
    EXPECT_EQ(getpixel(640, 479), 0);
    EXPECT_EQ(getpixel(0, 480), 0);
    cleardevice();

    setcolor(WHITE);
    line(-100, 10, 700, 10);            // across the whole width
    line(5, -1000000000, 5, 1000000000);  // far outside at both ends, drawn at once
    EXPECT_EQ(count(WHITE, 0, 10, 639, 10), 640);
    EXPECT_EQ(count(WHITE, 5, 0, 5, 479), 480);
    EXPECT_EQ(count(WHITE), 640 + 480 - 1);
    cleardevice();
    // A diagonal entering through the left edge keeps its slope.
    line(-10, 0, 10, 20);
    EXPECT_EQ(screen.at(0, 10), WHITE);
    EXPECT_EQ(screen.at(10, 20), WHITE);
    EXPECT_EQ(count(WHITE), 11);
}

TEST(Graphics, TextIsTransparentAndScaledPixelForPixel) {
    test::Screen screen;
    setfillstyle(SOLID_FILL, BLUE);
    bar(0, 0, 100, 40);
    setcolor(YELLOW);
    outtextxy(0, 0, "A");
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    outtextxy(20, 10, "A");
    const std::uint8_t* a = glyph('A');
    for (int r = 0; r < 8; ++r)
        for (int b = 0; b < 8; ++b) {
            const int want = (a[r] & (0x80 >> b)) ? YELLOW : BLUE;
            EXPECT_EQ(screen.at(b, r), want) << b << "," << r;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) EXPECT_EQ(screen.at(20 + 2 * b + dx, 10 + 2 * r + dy), want);
        }
    EXPECT_EQ(count(BLACK, 0, 0, 100, 40), 0);
}

TEST(Graphics, TextJustificationPlacesTheTextBox) {
    // Code 219 lights its whole cell, so the lit box is the text box.
    const char* text = "\xDB\xDB\xDB";
    struct Case {
        int h, v;
        int left, top;  // for size 1 at (300, 200); size 2 doubles the offsets
    } cases[] = {
        {LEFT_TEXT, TOP_TEXT, 300, 200},
        {CENTER_TEXT, TOP_TEXT, 300 - 12, 200},
        {RIGHT_TEXT, TOP_TEXT, 300 - 24, 200},
        {LEFT_TEXT, CENTER_TEXT, 300, 200 - 4},
        {CENTER_TEXT, CENTER_TEXT, 300 - 12, 200 - 4},
        {RIGHT_TEXT, BOTTOM_TEXT, 300 - 24, 200 - 8},
    };
    for (int size : {1, 2}) {
        for (const auto& c : cases) {
            test::Screen screen;
            settextstyle(DEFAULT_FONT, HORIZ_DIR, size);
            settextjustify(c.h, c.v);
            setcolor(WHITE);
            outtextxy(300, 200, text);
            SCOPED_TRACE(testing::Message() << "size " << size << " h " << c.h << " v " << c.v);
            const int left = 300 - (300 - c.left) * size;
            const int top = 200 - (200 - c.top) * size;
            const Box box = lit_box();
            EXPECT_EQ(box.l, left);
            EXPECT_EQ(box.t, top);
            EXPECT_EQ(box.r, left + 24 * size - 1);
            EXPECT_EQ(box.b, top + 8 * size - 1);
            EXPECT_EQ(count(WHITE), 24 * 8 * size * size);
            EXPECT_EQ(textwidth(text), 24 * size);
            EXPECT_EQ(textheight(text), 8 * size);
        }
    }
}

TEST(Graphics, TextSizeBelowOneCountsAsOneAndTextClipsAtTheEdges) {
    test::Screen screen;
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
    EXPECT_EQ(textwidth("ab"), 16);
    EXPECT_EQ(textheight("ab"), 8);
    setcolor(WHITE);
    outtextxy(-4, -4, "\xDB");
    settextjustify(RIGHT_TEXT, BOTTOM_TEXT);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    outtextxy(644, 484, "\xDB");
    EXPECT_EQ(count(WHITE, 0, 0, 3, 3), 16);
    EXPECT_EQ(count(WHITE, 628, 468, 639, 479), 12 * 12);
    EXPECT_EQ(count(WHITE), 16 + 144);
}

TEST(Graphics, FontHoldsEveryCodePage437Glyph) {
    // Every code but the blank ones has pixels; the bytes are unsigned.
    for (int code = 0; code < 256; ++code) {
        const std::uint8_t* g = glyph(static_cast<unsigned char>(code));
        int bits = 0;
        for (int r = 0; r < 8; ++r) bits += __builtin_popcount(g[r]);
        if (code == 0 || code == 32 || code == 255) EXPECT_EQ(bits, 0) << code;
        else EXPECT_GT(bits, 0) << code;
    }
    // 'A' found through the Unicode table is the letter, not a neighbour.
    const std::uint8_t A[8] = {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00};
    EXPECT_EQ(std::memcmp(glyph('A'), A, 8), 0);
    // 16 points right, 17 left: mirror images with the flat side at the back.
    auto leftmost = [](std::uint8_t v) { return __builtin_clz(v) - 24; };
    auto rightmost = [](std::uint8_t v) { return __builtin_ctz(v); };
    const std::uint8_t* right = glyph(16);
    const std::uint8_t* left = glyph(17);
    for (int r = 0; r < 7; ++r) {
        ASSERT_NE(right[r], 0) << r;
        ASSERT_NE(left[r], 0) << r;
        EXPECT_EQ(leftmost(right[r]), leftmost(right[0])) << r;
        EXPECT_EQ(rightmost(left[r]), rightmost(left[0])) << r;
        EXPECT_EQ(__builtin_popcount(right[r]), __builtin_popcount(left[r])) << r;
        EXPECT_LE(__builtin_popcount(right[r]), __builtin_popcount(right[3])) << r;
    }
    EXPECT_GT(__builtin_popcount(right[3]), __builtin_popcount(right[0]));
    // 7 is the bullet: a small blot in the middle, empty edges.
    const std::uint8_t* bullet = glyph(7);
    EXPECT_EQ(bullet[0] | bullet[7], 0);
    EXPECT_NE(bullet[3] & 0x18, 0);
    // 174 and 175 are the double angles, each the other mirrored.
    auto mirror = [](std::uint8_t v) {
        std::uint8_t m = 0;
        for (int b = 0; b < 8; ++b)
            if (v & (1 << b)) m |= 0x80 >> b;
        return m;
    };
    const std::uint8_t* open = glyph(174);
    const std::uint8_t* close = glyph(175);
    int differ = 0;
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(__builtin_popcount(open[r]), __builtin_popcount(close[r]));
        differ += open[r] != close[r];
        EXPECT_EQ(open[r] >> 1, mirror(close[r]) >> 1) << r;  // same shape, allow a one-pixel shift
    }
    EXPECT_GT(differ, 0);
}

TEST(Graphics, FailedStartIsReportedOnceWithTheHostsText) {
    dos::ScriptHost host(test::keys(""));
    host.fail_graphics("No available video device");
    bind_host(&host);
    int gd = VGA, gm = VGAHI;
    initgraph(&gd, &gm, "");
    const int code = graphresult();
    EXPECT_EQ(code, grNotDetected);
    EXPECT_STREQ(grapherrormsg(code), "No available video device");
    EXPECT_EQ(graphresult(), grOk);  // reading it resets it
    EXPECT_STREQ(grapherrormsg(grOk), "No error");
    bind_host(nullptr);

    test::Screen screen;
    EXPECT_EQ(graphresult(), grOk);
}

TEST(Graphics, InitgraphResetsTheScreenAndTheDrawingState) {
    test::Screen screen;
    setcolor(RED);
    setfillstyle(SOLID_FILL, BLUE);
    setlinestyle(DASHED_LINE, 0, 1);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    moveto(50, 60);
    bar(0, 0, 639, 479);
    int gd = VGA, gm = VGAHI;
    initgraph(&gd, &gm, "");
    EXPECT_EQ(count(BLACK), 640 * 480);
    EXPECT_EQ(getcolor(), WHITE);
    EXPECT_EQ(getx(), 0);
    EXPECT_EQ(gety(), 0);
    EXPECT_EQ(textheight("x"), 8);
    bar(10, 10, 10, 10);
    EXPECT_EQ(screen.at(10, 10), WHITE);
    line(0, 20, 15, 20);
    EXPECT_EQ(count(WHITE, 0, 20, 15, 20), 16);
    outtextxy(100, 100, "\xDB");
    EXPECT_EQ(lit_box().l, 0);  // the earlier pixels
    EXPECT_EQ(count(WHITE, 100, 100, 107, 107), 64);
}

namespace {
// The script host, counting what reaches it.
class CountingHost : public dos::ScriptHost {
public:
    CountingHost() : ScriptHost(test::keys("")) {}
    void present(const Framebuffer& screen) override {
        ++presents;
        ScriptHost::present(screen);
    }
    void stop_graphics(const Framebuffer& last) override {
        ++stops;
        ScriptHost::stop_graphics(last);
    }
    int presents = 0;
    int stops = 0;
};
}  // namespace

TEST(Graphics, PresentHandsOverOnlyAChangedScreen) {
    CountingHost host;
    bind_host(&host);
    int gd = VGA, gm = VGAHI;
    initgraph(&gd, &gm, "");
    present();
    EXPECT_EQ(host.presents, 1);  // the cleared screen of the start
    present();
    EXPECT_EQ(host.presents, 1);
    moveto(5, 5);
    setcolor(GREEN);
    present();
    EXPECT_EQ(host.presents, 1);  // state alone changes no pixel

    const auto before = framebuffer().generation;
    putpixel(3, 4, GREEN);
    EXPECT_NE(framebuffer().generation, before);
    present();
    EXPECT_EQ(host.presents, 2);
    EXPECT_EQ(host.last_screen().at(3, 4), GREEN);

    for (auto draw : {+[] { bar(1, 1, 2, 2); }, +[] { line(0, 0, 5, 0); }, +[] { lineto(9, 9); },
                      +[] { linerel(1, 1); }, +[] { rectangle(1, 1, 5, 5); }, +[] { outtextxy(0, 0, "x"); },
                      +[] { floodfill(300, 300, WHITE); }, +[] { cleardevice(); }}) {
        const int n = host.presents;
        draw();
        present();
        EXPECT_EQ(host.presents, n + 1);
    }

    putpixel(7, 7, CYAN);
    closegraph();
    EXPECT_EQ(host.stops, 1);
    EXPECT_EQ(host.last_screen().at(7, 7), CYAN);
    closegraph();  // no second stop
    EXPECT_EQ(host.stops, 1);
    putpixel(8, 8, CYAN);
    present();  // nothing is shown once graphics is closed
    EXPECT_EQ(host.presents, 10);
    bind_host(nullptr);
}
