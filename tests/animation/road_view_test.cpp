/*
 * Checks the road picture from its numbers down to its pixels. A race table or a pair of presets
 * gives a width and a centre, these and the car's position give the points where the road's lines
 * end, and the finished drawing is then read back pixel by pixel from a test screen. The drawing
 * tests take their line ends from the same function that the point tests check, so they show that
 * the picture follows those points, while the point tests hold the points to fixed numbers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "animation/road_view.h"
#include "support/test_support.h"

namespace {

struct GeometryCase {
    const char* name;
    std::vector<int> positions;  // raw positions of the race table's records
    int N, MAX, MIN;
    float w, ctr;
};

// With MAX at 10 and MIN at 0 the record at 500 units has no say, so one preset is enough to
// replace the table. Without presets the range starts from 0 and leaves out the last record: 30
// and 50 with N = 3 still span 0 to 50, and 999 in the fourth of four records gives the same width
// as 12 does.
TEST(RoadGeometry, FromPresetsOrFromTheRaceTable) {
    const GeometryCase cases[] = {
        {"presets", {}, 100, 50, -55, 266, -9},
        {"all positions 0, no preset", {}, 100, 0, 0, 67, 0},
        // 40 and -20 units: half span 30, halves of CEIL go up.
        {"race table range", {0, 40000, -20000, 12000}, 4, 0, 0, 124, 19},
        {"last record not examined", {0, 40000, -20000, 999000}, 4, 0, 0, 124, 19},
        {"presets replace the race table", {500000, -500000}, 100, 50, -55, 266, -9},
        {"one preset set", {500000}, 100, 10, 0, 86, 19},
        {"range always holds 0", {30000, 50000}, 3, 0, 0, 114, 48},
    };
    for (const auto& c : cases) {
        auto race = new_table();
        for (std::size_t k = 0; k < c.positions.size(); ++k) (*race)[k][POSITION] = c.positions[k];
        const RoadGeometry g = road_geometry(*race, c.N, c.MAX, c.MIN);
        EXPECT_EQ(g.w, c.w) << c.name;
        EXPECT_EQ(g.ctr, c.ctr) << c.name;
    }
}

struct EndsCase {
    const char* name;
    RoadGeometry g;
    float pos;
    RoadPoint left, right, centre, lane_left, lane_right;
};

// The numbers follow from the centre at 390 + 2 * pos - ctr, the edges w to each side of it and
// the lanes half of w. For the example at 0 the centre is 399, so the edges would reach x = 133
// and 665 at y = 477. Both lie outside 140 to 637, so each edge ends where it crosses the limit:
// the left one, from (380, 350), at 350 + 127 * 240 / 247 = 473, the right one, from (400, 350),
// at 464.
TEST(RoadEnds, BottomEndsClippedToTheStrip) {
    const RoadGeometry example{266, -9}, plain{67, 0};
    const EndsCase cases[] = {
        {"example at 0", example, 0, {140, 473}, {637, 464}, {399, 477}, {266, 477}, {532, 477}},
        {"example at 30", example, 30, {193, 477}, {637, 443}, {459, 477}, {326, 477}, {592, 477}},
        // A lane line half way between pixels is truncated.
        {"no range", plain, 0, {323, 477}, {457, 477}, {390, 477}, {356, 477}, {423, 477}},
        // The edges round up, the centre and lanes to nearest.
        {"edges round up", plain, 0.15f, {324, 477}, {458, 477}, {390, 477}, {356, 477}, {423, 477}},
        {"centre rounds down", plain, -0.3f, {323, 477}, {457, 477}, {389, 477}, {355, 477}, {422, 477}},
        {"exactly at 140", plain, -91.5f, {140, 477}, {274, 477}, {207, 477}, {173, 477}, {240, 477}},
        {"one past 140", plain, -92, {140, 476}, {273, 477}, {206, 477}, {172, 477}, {239, 477}},
        {"exactly at 637", plain, 90, {503, 477}, {637, 477}, {570, 477}, {536, 477}, {603, 477}},
        {"two past 637", plain, 91, {505, 477}, {637, 476}, {572, 477}, {538, 477}, {605, 477}},
    };
    for (const auto& c : cases) {
        const RoadEnds e = road_ends(c.g, c.pos);
        EXPECT_EQ(e.left, c.left) << c.name << ": left " << e.left.x << "," << e.left.y;
        EXPECT_EQ(e.right, c.right) << c.name << ": right " << e.right.x << "," << e.right.y;
        EXPECT_EQ(e.centre, c.centre) << c.name << ": centre " << e.centre.x << "," << e.centre.y;
        EXPECT_EQ(e.lane_left, c.lane_left) << c.name << ": lane " << e.lane_left.x << "," << e.lane_left.y;
        EXPECT_EQ(e.lane_right, c.lane_right) << c.name << ": lane " << e.lane_right.x << "," << e.lane_right.y;
    }
}

// Pixels of the line from (x1, y1) to (x2, y2) above the car (y < 396),
// walked along its major axis: how many are white, of how many.
std::pair<int, int> whites_above_car(const test::Screen& s, int x1, int y1, int x2, int y2) {
    const int dx = x2 - x1, dy = y2 - y1;
    // Stepping along the longer axis visits each pixel of the line once. If both ends are the same
    // point, major is 0 and the loop is skipped, so nothing is divided by 0. The first point
    // itself is not counted.
    const int major = std::max(std::abs(dx), std::abs(dy));
    int white = 0, total = 0;
    for (int k = 1; k <= major; ++k) {
        // Nearest pixel, halves up, as a line is drawn.
        const int x = x1 + (dx >= 0 ? 1 : -1) * ((2 * k * std::abs(dx) + major) / (2 * major));
        // Adding major before dividing by 2 * major rounds to nearest in whole numbers. From (380,
        // 350) to (140, 473) the first step gives (2 * 123 + 240) / 480 = 1, so y is 351.
        const int y = y1 + (dy >= 0 ? 1 : -1) * ((2 * k * std::abs(dy) + major) / (2 * major));
        // Leaving at the first such pixel is right only for lines that run downwards, as the
        // callers' lines from y = 350 do.
        if (y >= 396) break;
        ++total;
        white += s.at(x, y) == 15;
    }
    return {white, total};
}

// The speed is the same in all 100 records, so no brake lights come on and only the position
// shapes the picture. Callers must pass N = 100, the number of records filled here.
std::unique_ptr<MTRX> table_with_position(int raw) {
    auto m = new_table();
    for (int k = 0; k < 100; ++k) {
        (*m)[k][SPEED] = 100000;
        (*m)[k][POSITION] = raw;
    }
    return m;
}

TEST(DrawRoad, EdgesSolidCentreAndLanesDashedLanesOnlyForStockCars) {
    const RoadGeometry g = road_geometry(*new_table(), 100, 50, -55);
    for (int pos : {0, 30}) {
        for (int type : {0, 1, 2}) {
            test::Screen s;
            // The table holds thousandths of the unit that road_ends takes, so pos 30 is stored as
            // 30000.
            auto m = table_with_position(pos * 1000);
            draw_road(g, *m, 10, 100, game_of_code(type));
            const RoadEnds e = road_ends(g, static_cast<float>(pos));
            const auto where = ::testing::Message() << "pos " << pos << " type " << type;

            EXPECT_EQ(s.at(139, 400), 7) << where;  // the strip's road colour
            EXPECT_EQ(s.at(638, 400), 7) << where;
            EXPECT_EQ(s.at(380, 350), 15) << where;
            EXPECT_EQ(s.at(400, 350), 15) << where;
            EXPECT_EQ(s.at(e.left.x, e.left.y), 15) << where;
            EXPECT_EQ(s.at(e.right.x, e.right.y), 15) << where;
            for (auto [x0, end] : {std::pair{380, e.left}, std::pair{400, e.right}}) {
                auto [white, total] = whites_above_car(s, x0, 350, end.x, end.y);
                EXPECT_EQ(white, total) << where << " solid edge to " << end.x;
            }
            auto [cw, ct] = whites_above_car(s, 390, 350, e.centre.x, e.centre.y);
            EXPECT_GT(cw, 0) << where;
            // Some white pixels but not all is what tells a dashed line from a solid or a missing
            // one.
            EXPECT_LT(cw, ct) << where << " centre line is dashed";
            for (auto [x0, end] : {std::pair{385, e.lane_left}, std::pair{395, e.lane_right}}) {
                auto [white, total] = whites_above_car(s, x0, 350, end.x, end.y);
                if (type == 0) {
                    EXPECT_EQ(white, 0) << where << " no lane line to " << end.x;
                } else {
                    EXPECT_GT(white, 0) << where << " lane line to " << end.x;
                    EXPECT_LT(white, total) << where << " lane line is dashed";
                }
            }
        }
    }
}

// The edge must stop on its clipped end: the next pixel outwards and down still has the road's
// colour 7, on both sides.
TEST(DrawRoad, ClippedEdgeStopsAtTheSideOfTheStrip) {
    test::Screen s;
    const RoadGeometry g{266, -9};
    auto m = table_with_position(0);
    draw_road(g, *m, 0, 100, GameCode::INDYCAR2);
    EXPECT_EQ(s.at(140, 473), 15);
    EXPECT_EQ(s.at(139, 474), 7);  // where the edge would run on
    EXPECT_EQ(s.at(637, 464), 15);
    EXPECT_EQ(s.at(638, 465), 7);
}

struct Pixel {
    int x, y, colour;
};

// These are the colours with the brake lights off. The points (390, 452) and (372, 445) are 8 and
// 15 here, and turn to 12 in the brake light test.
TEST(DrawRoad, CarPicturesFilledFromTheirSeeds) {
    // Each seed with the colour it ends with, and a point of each colour
    // that no later step paints over.
    const std::vector<Pixel> open_wheel = {
        {390, 430, 15}, {380, 432, 3}, {390, 460, 8}, {370, 425, 0}, {410, 425, 0},
        {360, 450, 0},  {420, 450, 0}, {390, 424, 15}, {375, 443, 15}, {390, 452, 8},
    };
    const std::vector<Pixel> stock_car = {
        {390, 465, 0}, {362, 440, 15}, {390, 400, 3}, {390, 432, 3}, {390, 410, 8},
        {409, 406, 8}, {371, 406, 8},  {390, 455, 8}, {372, 445, 15}, {408, 445, 15},
    };
    const RoadGeometry g{266, -9};  // keeps the road's lines off the seeds
    for (int type : {0, 1, 2}) {
        test::Screen s;
        auto m = table_with_position(0);
        draw_road(g, *m, 10, 100, game_of_code(type));
        for (const Pixel& p : type == 0 ? open_wheel : stock_car)
            EXPECT_EQ(s.at(p.x, p.y), p.colour) << "type " << type << " at " << p.x << "," << p.y;
    }
}

struct BrakeCase {
    const char* name;
    int type;
    int s0, s1, s2;  // raw speeds of records i, i + 1, i + 2
    int i, N;
    bool lit;
};

// The drop is taken between record i and record i + 2 and must exceed the threshold: 1500 raw
// units for type 0, where 1501 lights up and 1500 does not, and 1200 for types 1 and 2. Record i +
// 2 must also lie below N: with N = 100, i = 97 still compares with record 99, while i = 98 stays
// dark even though its case asks for a drop to 0.
TEST(DrawRoad, BrakeLightsWhereTheSpeedDropsTwoRecordsAhead) {
    const BrakeCase cases[] = {
        {"drop over threshold", 0, 100000, 100000, 98499, 10, 100, true},
        {"drop at threshold", 0, 100000, 100000, 98500, 10, 100, false},
        {"stock car over threshold", 1, 100000, 100000, 98799, 10, 100, true},
        {"stock car at threshold", 2, 100000, 100000, 98800, 10, 100, false},
        {"rise", 0, 98000, 99000, 100000, 10, 100, false},
        {"drop only one ahead", 1, 100000, 90000, 100000, 10, 100, false},
        {"three records left", 0, 100000, 100000, 90000, 97, 100, true},
        {"two records left", 0, 100000, 100000, 0, 98, 100, false},
        {"last record", 1, 100000, 0, 0, 99, 100, false},
        {"last of a full table", 0, 100000, 0, 0, RECORDS - 1, RECORDS, false},
    };
    for (const auto& c : cases) {
        auto m = new_table();
        (*m)[c.i][SPEED] = c.s0;
        // These guards keep the writes inside the table when i is RECORDS - 1.
        if (c.i + 1 < c.N) (*m)[c.i + 1][SPEED] = c.s1;
        if (c.i + 2 < c.N) (*m)[c.i + 2][SPEED] = c.s2;
        EXPECT_EQ(brake_lights(*m, c.i, c.N, game_of_code(c.type)), c.lit) << c.name;

        test::Screen s;
        draw_road(RoadGeometry{266, -9}, *m, c.i, c.N, game_of_code(c.type));
        const std::vector<Pixel> lights = c.type == 0
            ? std::vector<Pixel>{{390, 452, 12}, {387, 450, 4}, {393, 455, 4}}
            : std::vector<Pixel>{{372, 445, 12}, {368, 443, 4}, {376, 448, 4},
                                 {408, 445, 12}, {404, 443, 4}, {412, 448, 4}};
        // The middle of each lamp is 12 and its surround 4. Unlit, a point may have any other
        // colour, since the car picture test settles which one.
        for (const Pixel& p : lights) {
            if (c.lit)
                EXPECT_EQ(s.at(p.x, p.y), p.colour) << c.name << " at " << p.x << "," << p.y;
            else
                EXPECT_NE(s.at(p.x, p.y), p.colour) << c.name << " at " << p.x << "," << p.y;
        }
    }
}

}  // namespace
