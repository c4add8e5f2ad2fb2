// The reference curves and the finding marks that the editor draws with the
// graph: the reference on the rows of its own values, at the scale and pan
// of the current curves, in the dark colours and under them; the marks
// under the columns of the records marked.

#include <gtest/gtest.h>

#include <bitset>
#include <cmath>
#include <memory>
#include <set>

#include "display/graph.h"
#include "display/pixels_fixture.h"
#include "platform/graphics.h"
#include "support/test_support.h"

namespace {

constexpr int N = 10;

// Every record the same: display values speed, coriolis, position.
std::unique_ptr<MTRX> flat(double mph, double coriolis, double ft) {
    auto m = new_table();
    for (int i = 0; i < N; ++i)
        (*m)[i] = {CEIL(mph / SPEED_FACTOR), CEIL(coriolis / CORIOLIS_FACTOR), CEIL(ft / POSITION_FACTOR)};
    return m;
}

// The columns of a row drawn in a colour.
std::set<int> columns(int row, int colour) {
    std::set<int> xs;
    for (int x = 139; x <= 638; ++x)
        if (dos::getpixel(x, row) == colour) xs.insert(x);
    return xs;
}

std::set<int> point_columns(int zoom) {
    std::set<int> xs;
    for (int x = 390; x <= 638; x += zoom) xs.insert(x);
    for (int x = 390 - zoom; x >= 139; x -= zoom) xs.insert(x);
    return xs;
}

// The row of a display value, as the graph places every point.
int row(const MTRX& m, int field, int zoom, int Y) {
    return static_cast<int>(std::ceil(240.0 + 60.0 * Y - zoom * (m[0][field] * FACTOR[field])));
}

TEST(GraphExtras, TheReferenceLiesOnItsRowsInItsColoursAtEveryScaleAndPan) {
    struct Case {
        int zoom, Y;
        double mph, coriolis, ft;  // the reference's values, off the axis' texts
    } cases[] = {
        {1, 0, 30, 20, -35},
        {8, 1, 30, 20, -19},
        {2, -2, -30, -40, -90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << ", pan " << c.Y);
        test::Screen screen;
        const auto current = flat(170, 150, 160);  // off the rows of the reference
        const auto reference = flat(c.mph, c.coriolis, c.ft);
        draw_graph(*current, 1, c.Y, c.zoom, N, {reference.get(), nullptr});
        EXPECT_EQ(columns(row(*reference, SPEED, c.zoom, c.Y), dos::BROWN), point_columns(c.zoom));
        EXPECT_EQ(columns(row(*reference, CORIOLIS, c.zoom, c.Y), dos::BLUE), point_columns(c.zoom));
        EXPECT_EQ(columns(row(*reference, POSITION, c.zoom, c.Y), dos::DARKGRAY), point_columns(c.zoom));
        EXPECT_EQ(test::count_in(139, 1, 638, 478, dos::BROWN), static_cast<int>(point_columns(c.zoom).size()));
    }
}

// Where a reference point and a current point meet, the current one shows:
// a reference that differs from the current table in one speed adds only
// the points of that speed to the graph.
TEST(GraphExtras, TheCurrentCurvesStayOnTop) {
    test::Screen screen;
    const auto current = flat(30, 20, -35);
    auto reference = flat(30, 20, -35);
    (*reference)[3][SPEED] = CEIL(40 / SPEED_FACTOR);
    auto record_4 = flat(40, 20, -35);
    const int speed_row = row(*record_4, SPEED, 1, 0);
    draw_graph(*current, 1, 0, 1, N);
    const dos::Framebuffer plain = dos::framebuffer();
    draw_graph(*current, 1, 0, 1, N, {reference.get(), nullptr});
    for (int y = 1; y <= 478; ++y)
        for (int x = 139; x <= 638; ++x) {
            const bool shows_4 = ((x - 390) % N + N) % N == 3;
            const int expected = shows_4 && y == speed_row ? int{dos::BROWN} : plain.at(x, y);
            ASSERT_EQ(dos::getpixel(x, y), expected) << x << "," << y;
        }
}

TEST(GraphExtras, MarksUnderTheColumnsOfTheRecordsMarked) {
    struct Case {
        int zoom, X;
        std::set<int> xs;
    } cases[] = {
        // Records 2 and 7 of the ten, repeating across the graph at scale 1.
        {1, 1, {}},
        {8, 1, {398, 438, 318, 358, 278, 238, 198, 158, 478, 518, 558, 598, 638}},
    };
    std::bitset<RECORDS> marks;
    marks.set(1).set(6);
    // Scale 1: every column showing record 2 or 7.
    for (int x = 139; x <= 638; ++x)
        if (const int index = ((x - 390) % N + N) % N; index == 1 || index == 6) cases[0].xs.insert(x);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom);
        test::Screen screen;
        const auto current = flat(30, 20, -35);
        draw_graph(*current, c.X, 0, c.zoom, N, {nullptr, &marks});
        EXPECT_EQ(columns(476, dos::LIGHTRED), c.xs);
        EXPECT_EQ(columns(477, dos::LIGHTRED), c.xs);
        EXPECT_EQ(test::count_in(139, 1, 638, 475, dos::LIGHTRED), 0);
        EXPECT_EQ(test::count_in(139, 478, 638, 478, dos::LIGHTRED), 0);
    }
}

}  // namespace
