/*
 * Checks draw_graph by reading pixels back: a test fills a table with raw values, draws it in a
 * fresh test::Screen and looks for given colours in columns, rows and rectangles. Filling a table
 * with OFF keeps the curves off the plot, so that just the records set afterwards leave a point.
 * The expected places rest on two sums: a record k steps after the cursor record stands at x 390 +
 * k * zoom, and a value v on row 240 - zoom * v + 60 * Y. Drawing twice on one Screen shows that
 * the old picture goes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "display/graph.h"
#include "display/pixels_fixture.h"
#include "platform/graphics.h"
#include "support/test_support.h"

namespace {

constexpr int OFF = 1000000000;  // a raw value far off every scale

// Sets the first N records; later ones stay as new_table made them, so the tests pass the same N
// to draw_graph as the lap length.
std::unique_ptr<MTRX> table_of(int N, std::int32_t fill) {
    auto m = new_table();
    for (int i = 0; i < N; ++i) (*m)[i] = {fill, fill, fill};
    return m;
}

// Takes in rows 0 and 479, so a point held at the edge of the plot instead of being dropped is
// counted too.
int column_count(int x, int colour) { return test::count_in(x, 0, x, 479, colour); }

// Raw coriolis is 1000 per unit, speed about 588.24 per mph and position about 5882.3 per foot.
// Rows round up: -10300 at zoom 1 gives 250.3, so row 251. Rows 1 to 478 are drawn, and rounding
// comes first: -238500 gives 478.5, becomes 479 and is dropped.
TEST(Graph, PointsLieOnTheRowOfTheirValue) {
    struct Case {
        int zoom, Y, field;
        std::int32_t raw;
        int row;  // 0: not drawn
    } cases[] = {
        {1, 0, SPEED, 58824, 140},        // 100 mph
        {1, 0, POSITION, -294117, 290},   // -50 ft
        {1, 0, CORIOLIS, 10300, 230},     // 229.7 goes up to the next whole row
        {1, 0, CORIOLIS, -10300, 251},
        {1, 0, CORIOLIS, 239000, 1},
        {1, 0, CORIOLIS, 240000, 0},      // row 0 is outside the plot
        {1, 0, CORIOLIS, -238000, 478},
        {1, 0, CORIOLIS, -238500, 0},
        {8, 0, CORIOLIS, 10000, 160},
        {8, 0, SPEED, -5882, 320},        // -9.9994 mph
        {8, 0, CORIOLIS, 30000, 0},
        {2, 1, CORIOLIS, 20000, 260},
        {1, -2, CORIOLIS, -100000, 220},
        {1, 15, CORIOLIS, 662000, 478},
        {1, 15, CORIOLIS, 1139000, 1},
        {1, 15, CORIOLIS, 661000, 0},
    };
    const int colour_of[3] = {14, 3, 15};
    for (const auto& c : cases) {
        test::Screen screen;
        auto m = table_of(20, OFF);
        (*m)[4] = {OFF, OFF, OFF};
        (*m)[4][c.field] = c.raw;
        // The arguments after the table are cursor record, vertical pan, zoom and lap length. A
        // pan of 15 shifts by 900 rows: 240 + 900 - 662 = 478.
        draw_graph(*m, 1, c.Y, c.zoom, 20);
        const int x = 390 + 4 * c.zoom;  // record 5
        const int colour = colour_of[c.field];
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " Y " << c.Y << " raw " << c.raw);
        if (c.row == 0) {
            EXPECT_EQ(column_count(x, colour), 0);
        } else {
            EXPECT_EQ(screen.at(x, c.row), colour);
            // A single pixel: no line may join the point to its neighbours at OFF.
            EXPECT_EQ(column_count(x, colour), 1);
        }
    }
}

TEST(Graph, LaterCurvesWinWhereTheyMeet) {
    test::Screen screen;
    auto m = table_of(20, 0);
    // With every value 0, the three curves and the zero line share row 240, and the last one drawn
    // decides the colour.
    draw_graph(*m, 1, 0, 1, 20);
    EXPECT_EQ(screen.at(395, 240), 15);  // position over coriolis over speed
    (*m)[5][POSITION] = OFF;
    // x 395 is five steps from the cursor, hence index 5. This second drawing must also wipe the
    // old position pixel, or 15 would remain.
    draw_graph(*m, 1, 0, 1, 20);
    EXPECT_EQ(screen.at(395, 240), 3);
}

// The pan alone moves the line, since zoom multiplies 0: Y -3 gives 240 - 180 = 60.
TEST(Graph, ZeroLineHasTwoSegmentsAroundItsLabel) {
    struct Case {
        int zoom, Y, row;
    } cases[] = {{1, 0, 240}, {2, 1, 300}, {8, -3, 60}};
    for (const auto& c : cases) {
        test::Screen screen;
        auto m = table_of(100, OFF);
        draw_graph(*m, 1, c.Y, c.zoom, 100);
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " Y " << c.Y);
        for (int x : {143, 200, 373, 386, 389, 500, 634}) EXPECT_EQ(screen.at(x, c.row), 8) << x;
        // These are the first dark pixels beyond the segments: 142 before 143, 374 after 373 and
        // 635 after 634.
        for (int x : {139, 142, 374, 375, 635, 638}) EXPECT_EQ(screen.at(x, c.row), 0) << x;
        // The label 0 sits in the gap, right of its edge nothing.
        EXPECT_GT(test::count_in(374, c.row - 4, 385, c.row + 5, 8), 0);
    }
}

TEST(Graph, NoZeroLineAndNoTicksWhenPannedFarDown) {
    test::Screen screen;
    auto m = table_of(100, OFF);
    // Value 0 would fall on row 1140. Rows 1 to 478 stand for values 1139 down to 662, which
    // include multiples of 20 such as 680, so the scale must end below those.
    draw_graph(*m, 1, 15, 1, 100);
    // Stops at 389 because the axis at x 390 has colour 8 as well.
    EXPECT_EQ(test::count_in(139, 1, 389, 478, 8), 0);  // no tick, no label, no zero line
    EXPECT_EQ(test::count_in(391, 30, 638, 460, 8), 0);  // only "L" and "R" there
}

// At zoom 2 and Y 1, value 20 gives 300 - 40 = 260, a tick; the rows in none belong to values that
// are no multiple of 20, such as 10 on row 280.
TEST(Graph, TicksEveryTwentyUnitsWithTheirLabelOneRowLower) {
    struct Case {
        int zoom, Y;
        std::vector<int> ticks, none;
    } cases[] = {
        {1, 0, {20, 140, 240, 460}, {10, 130, 150, 470}},
        {2, 1, {20, 260, 300, 340, 460}, {280, 320}},
        {8, 0, {80, 240, 400}, {160, 200}},
    };
    for (const auto& c : cases) {
        test::Screen screen;
        auto m = table_of(100, OFF);
        draw_graph(*m, 1, c.Y, c.zoom, 100);
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " Y " << c.Y);
        for (int y : c.ticks) {
            for (int x = 387; x <= 390; ++x) EXPECT_EQ(screen.at(x, y), 8) << y;
            if (y != 240 + 60 * c.Y) {  // the zero line passes there
                EXPECT_EQ(screen.at(386, y), 0) << y;
            }
            EXPECT_GT(test::count_in(353, y - 3, 385, y + 5, 8), 0) << y;
            EXPECT_EQ(test::count_in(353, y - 8, 385, y - 5, 8), 0) << y;
        }
        for (int y : c.none) {
            EXPECT_EQ(screen.at(388, y), 0) << y;
            EXPECT_EQ(test::count_in(353, y - 3, 385, y + 4, 8), 0) << y;
        }
    }
}

// Compares each label with the same text written alone on an empty screen. The last case needs its
// large pan to be visible: 240 + 8 * 600 - 60 * 77 = 420.
TEST(Graph, TickLabelsReadTheirValue) {
    struct Case {
        int zoom, Y, v;
        const char* text;
    } cases[] = {{1, 0, 220, "220"}, {1, 0, -160, "-160"}, {2, 1, 100, "100"}, {8, -77, -600, "-600"}};
    for (const auto& c : cases) {
        const int y = 240 - c.zoom * c.v + 60 * c.Y;
        dos::Framebuffer want;
        {
            // The inner scope ends this session before the next one starts; want is a copy and
            // outlives it.
            test::Screen expected;
            dos::setcolor(8);
            dos::settextjustify(dos::RIGHT_TEXT, dos::CENTER_TEXT);
            dos::outtextxy(385, y + 1, c.text);
            want = dos::framebuffer();
        }
        test::Screen screen;
        auto m = table_of(100, OFF);
        draw_graph(*m, 1, c.Y, c.zoom, 100);
        for (int r = y - 4; r <= y + 5; ++r)
            for (int x = 353; x <= 385; ++x) ASSERT_EQ(screen.at(x, r), want.at(x, r)) << c.text << " at " << x << "," << r;
    }
}

TEST(Graph, AxisCursorLineAndSideLetters) {
    test::Screen screen;
    auto m = table_of(100, OFF);
    draw_graph(*m, 1, 0, 1, 100);
    // Rows 9 to 470 make 462 pixels; the ticks reaching x 390 lie on the axis and add none.
    EXPECT_EQ(column_count(390, 8), 470 - 9 + 1);
    EXPECT_EQ(screen.at(390, 8), 0);
    EXPECT_EQ(screen.at(390, 471), 0);
    EXPECT_GT(test::count_in(403, 15, 410, 22, 8), 0);   // "L"
    EXPECT_GT(test::count_in(403, 465, 410, 472, 8), 0); // "R"
}

TEST(Graph, DistanceAndLengthFields) {
    test::Screen screen;
    // The graph uses no colour 5 here, so a leftover pixel of the bar would show in the colour
    // sets below.
    dos::setfillstyle(dos::SOLID_FILL, 5);
    dos::bar(80, 180, 130, 200);  // whatever was there before goes
    auto m = table_of(2420, OFF);
    draw_graph(*m, 1, 0, 1, 2420);
    EXPECT_EQ(test::colours_in(80, 180, 130, 189), (std::set<int>{0, 7}));
    EXPECT_EQ(test::colours_in(80, 190, 130, 200), (std::set<int>{0, 8}));
    // Right edges at 120: "1" ends there, "2420" reaches back to x 89.
    EXPECT_EQ(test::count_in(122, 180, 130, 200, 7) + test::count_in(122, 180, 130, 200, 8), 0);
    // At eight columns a digit, 2420 takes columns 89 to 120, while the single 1 must leave those
    // left of 112 empty.
    EXPECT_GT(test::count_in(112, 180, 121, 187, 7), 0);
    EXPECT_EQ(test::count_in(80, 180, 111, 187, 7), 0);
    EXPECT_GT(test::count_in(89, 190, 96, 197, 8), 0);
}

// Record r carries coriolis 10: at ZOOM 1 on row 230, at ZOOM 8 on row 160.
std::unique_ptr<MTRX> marked(int N, std::initializer_list<int> records) {
    auto m = table_of(N, OFF);
    for (int r : records) (*m)[r - 1][CORIOLIS] = 10000;
    return m;
}

TEST(Graph, WrapsAroundTheLapAtTheCursor) {
    // The plot's 500 columns are wider than this lap, so a record can appear twice. Record 300
    // stands at 389, but its copies at 89 and 689 fall outside, hence the count of one.
    const int N = 300;
    {
        test::Screen screen;
        auto m = marked(N, {N});
        draw_graph(*m, 1, 0, 1, N);
        EXPECT_EQ(screen.at(389, 230), 3);  // record N just left of record 1
        EXPECT_EQ(test::count_in(139, 230, 638, 230, 3), 1);
    }
    {
        test::Screen screen;
        auto m = marked(N, {1});
        draw_graph(*m, N, 0, 1, N);
        EXPECT_EQ(screen.at(391, 230), 3);  // record 1 just right of record N
        EXPECT_EQ(test::count_in(139, 230, 638, 230, 3), 1);
    }
}

TEST(Graph, ShortLapRepeatsAcrossTheWholeGraph) {
    for (int X : {1, 3, 10}) {
        test::Screen screen;
        auto m = marked(10, {1});
        draw_graph(*m, X, 0, 1, 10);
        for (int x = 139; x <= 638; ++x) {
            const int k = x - 390;
            // Adding 10 before the second remainder brings negative sums left of the cursor into 0
            // to 9. For X 1 and x 389, k is -1 and becomes 9, which is record 10.
            const bool record1 = ((X - 1 + k) % 10 + 10) % 10 == 0;
            EXPECT_EQ(screen.at(x, 230) == 3, record1) << "X " << X << " x " << x;
        }
    }
}

// Records are 8 columns apart: 31 steps reach 638 and 142, while a 32nd would land on 646 or 134,
// outside the plot. The count on the right includes the cursor record, whose point covers the
// axis.
TEST(Graph, ZoomEightShowsThirtyTwoRecordsRightAndThirtyOneLeft) {
    test::Screen screen;
    auto m = table_of(100, OFF);
    for (int i = 0; i < 100; ++i) (*m)[i][CORIOLIS] = 10000;
    draw_graph(*m, 50, 0, 8, 100);
    EXPECT_EQ(test::count_in(390, 160, 638, 160, 3), 32);
    EXPECT_EQ(test::count_in(139, 160, 389, 160, 3), 31);
    EXPECT_EQ(screen.at(638, 160), 3);
    EXPECT_EQ(screen.at(142, 160), 3);
    // Record 50 + 31 stands at the right end; record 50 - 31 at the left.
    (*m)[80][CORIOLIS] = 20000;
    (*m)[18][CORIOLIS] = 20000;
    draw_graph(*m, 50, 0, 8, 100);
    EXPECT_EQ(screen.at(638, 80), 3);
    EXPECT_EQ(screen.at(142, 80), 3);
}

}  // namespace
