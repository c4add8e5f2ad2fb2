#include "data/lap_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "data/demo_game.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double MS_PER_MPH = 1.6093 / 3.6;

// A lap of N records at a steady speed and a steady coriolis value.
std::unique_ptr<MTRX> circle(int N, double mph, double coriolis) {
    auto m = new_table();
    for (int r = 0; r < N; ++r)
        (*m)[r] = {CEIL(mph / SPEED_FACTOR), CEIL(coriolis / CORIOLIS_FACTOR), 0};
    return m;
}

TEST(LapMap, ACircleClosesUnderBothReadingsAndComesOutRound) {
    const int N = 600;
    const auto m = circle(N, 120, 9.5);
    const MapResult result = lap_map(*m, N);
    EXPECT_LT(result.a.error, 1e-9);
    EXPECT_LT(result.b.error, 1e-9);
    ASSERT_TRUE(result.map);
    // Its radius is the lap's length over one full turn, wherever it is measured.
    double cx = 0, cy = 0;
    for (const MapPoint& p : result.map->line) {
        cx += p.x / N;
        cy += p.y / N;
    }
    const double radius = N * 3.325 / (2 * PI);
    for (const MapPoint& p : result.map->line) ASSERT_NEAR(std::hypot(p.x - cx, p.y - cy), radius, radius * 0.01);
}

TEST(LapMap, EveryFileOfEverySampleTrackClosesUnderReadingA) {
    for (const DemoTrack& track : demo_tracks()) {
        const Tables t = demo_lines(track);
        for (int slot = 1; slot <= 10; ++slot) {
            SCOPED_TRACE(track.trkid + " " + filenames[slot]);
            // The records turn by one full turn before any fitting: coriolis over v^2 is their curvature.
            const MTRX& m = *t[slot];
            double turn = 0;
            for (int r = 0; r < track.N; ++r) {
                const double v = m[r][SPEED] * SPEED_FACTOR * MS_PER_MPH;
                turn += m[r][CORIOLIS] * CORIOLIS_FACTOR / (v * v) * 3.325;
            }
            EXPECT_NEAR(std::abs(turn), 2 * PI, 2 * PI * 0.005);
            const MapResult result = lap_map(m, track.N);
            EXPECT_LT(result.a.error, 0.01);
            ASSERT_TRUE(result.map);
            EXPECT_EQ(result.map->reading, 'A');
        }
    }
}

// The sample layouts themselves, before any record is made of them.
TEST(LapMap, EverySampleLayoutIsAClosedLoop) {
    for (const DemoTrack& track : demo_tracks()) {
        SCOPED_TRACE(track.trkid);
        double degrees = 0, x = 0, y = 0, heading = 0;
        for (const LayoutPiece& p : demo_layout(track)) {
            degrees += p.degrees;
            if (p.radius == 0) {
                EXPECT_GT(p.metres, 0);
                x += p.metres * std::cos(heading);
                y += p.metres * std::sin(heading);
                continue;
            }
            // A turn as many short chords, so this does not share the maker's arc formula.
            const int steps = 2000;
            const double turn = p.degrees * PI / 180 / steps;
            const double chord = p.radius * std::abs(p.degrees) * PI / 180 / steps;
            for (int i = 0; i < steps; ++i) {
                x += chord * std::cos(heading + turn / 2);
                y += chord * std::sin(heading + turn / 2);
                heading += turn;
            }
        }
        EXPECT_DOUBLE_EQ(std::abs(degrees), 360);
        EXPECT_LT(std::hypot(x, y), 0.01) << x << " " << y;
    }
}

TEST(LapMap, ALineOfRandomCoriolisIsRefusedWithBothErrors) {
    auto m = new_table();
    std::mt19937 random(29);
    std::uniform_int_distribution<int> coriolis(-20000, 20000), speed(40000, 100000);
    const int N = 1500;
    for (int r = 0; r < N; ++r) (*m)[r] = {speed(random), coriolis(random), 0};
    const MapResult result = lap_map(*m, N);
    EXPECT_FALSE(result.map);
    EXPECT_GT(result.a.error, MAP_CLOSURE_LIMIT);
    EXPECT_GT(result.b.error, MAP_CLOSURE_LIMIT);
    char expected[80];
    std::snprintf(expected, sizeof expected, "No map: the line does not close (A %.1f %%, B %.1f %%).",
                  result.a.error * 100, result.b.error * 100);
    EXPECT_EQ(no_map_text(result), expected);
}

TEST(LapMap, ALineThatNeverTurnsHasNoMap) {
    const auto straight = circle(100, 120, 0);
    const MapResult result = lap_map(*straight, 100);
    EXPECT_FALSE(result.map);
    EXPECT_EQ(no_map_text(result), "No map: the line does not close (A no turn, B no turn).");
    // Standing still: reading A has nothing to go on, reading B closes.
    const auto standing = circle(100, 0, 2);
    const MapResult b = lap_map(*standing, 100);
    EXPECT_FALSE(b.a.turns);
    ASSERT_TRUE(b.map);
    EXPECT_EQ(b.map->reading, 'B');
}

// The error is the path's, not its place or its way round.
TEST(LapMap, MirrorAndRotationDoNotChangeTheError) {
    const DemoTrack track = demo_tracks().back();
    const Tables t = demo_lines(track);
    const MTRX& race = *t[RACE_SLOT];
    const int N = track.N;
    const MapResult plain = lap_map(race, N);
    struct Case {
        const char* name;
        int shift;
        bool mirror;
    };
    for (const Case c : {Case{"mirrored", 0, true}, Case{"started later", N / 3, false}, Case{"both", 77, true}}) {
        SCOPED_TRACE(c.name);
        auto other = new_table();
        for (int r = 0; r < N; ++r) {
            (*other)[r] = race[(r + c.shift) % N];
            if (c.mirror) {
                (*other)[r][CORIOLIS] = -(*other)[r][CORIOLIS];
                (*other)[r][POSITION] = -(*other)[r][POSITION];
            }
        }
        const MapResult changed = lap_map(*other, N);
        EXPECT_NEAR(changed.a.error, plain.a.error, 1e-9);
        EXPECT_NEAR(changed.b.error, plain.b.error, 1e-9);
    }
}

// The road's middle lies back across from the line by its position: a line
// 10 ft right of the middle on a left-hand circle runs outside it.
TEST(LapMap, TheMiddleIsTheLineMovedBackByThePosition) {
    const int N = 400;
    auto m = circle(N, 100, 8);
    for (int r = 0; r < N; ++r) (*m)[r][POSITION] = CEIL(10 / POSITION_FACTOR);
    const MapResult result = lap_map(*m, N);
    ASSERT_TRUE(result.map);
    const LapMap& map = *result.map;
    double cx = 0, cy = 0;
    for (const MapPoint& p : map.line) {
        cx += p.x / N;
        cy += p.y / N;
    }
    for (int r : {0, 100, 250}) {
        const double line_r = std::hypot(map.line[r].x - cx, map.line[r].y - cy);
        const double middle_r = std::hypot(map.middle[r].x - cx, map.middle[r].y - cy);
        EXPECT_NEAR(line_r - middle_r, 10 * 0.3048, 1e-3);
    }
    // Another line on the same road: at its own position off the middle,
    // whatever its coriolis values say.
    auto other = new_table();
    for (int r = 0; r < N; ++r) (*other)[r] = {0, 0, r < 200 ? (*m)[r][POSITION] : 0};
    const std::vector<MapPoint> on_road = line_on_road(map, *other, N);
    ASSERT_EQ(on_road.size(), static_cast<std::size_t>(N));
    EXPECT_NEAR(on_road[50].x, map.line[50].x, 1e-9);
    EXPECT_NEAR(on_road[50].y, map.line[50].y, 1e-9);
    EXPECT_NEAR(on_road[300].x, map.middle[300].x, 1e-9);
    EXPECT_NEAR(on_road[300].y, map.middle[300].y, 1e-9);
}

TEST(LapMap, ThePictureFitsTheRectangleAndColoursBySpeed) {
    const int N = 360;
    auto m = circle(N, 100, 8);
    for (int r = 0; r < N; ++r) (*m)[r][SPEED] = CEIL((60 + r / 9.0) / SPEED_FACTOR);  // 60 to 100 mph
    const MapResult result = lap_map(*m, N);
    ASSERT_TRUE(result.map);
    const MapRect rect{100, 50, 499, 249};
    const MapFrame frame = fit_map(*result.map, rect);
    const MapPicture picture = map_picture(*result.map, *m, N, frame, {Corner{10, 30, 20, 60, 80, 0.5, 2}});
    ASSERT_EQ(picture.line.size(), static_cast<std::size_t>(N));
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (const auto& s : picture.road) {
        left = std::min({left, s.x1, s.x2});
        right = std::max({right, s.x1, s.x2});
        top = std::min({top, s.y1, s.y2});
        bottom = std::max({bottom, s.y1, s.y2});
    }
    // The round map fills the height and keeps its aspect: as wide as high, centred.
    EXPECT_NEAR(top, 50, 0.5);
    EXPECT_NEAR(bottom, 249, 0.5);
    EXPECT_NEAR(right - left, bottom - top, 1);
    EXPECT_NEAR((left + right) / 2, 299.5, 0.5);
    // It starts heading east and turns left: north up means it goes up the picture.
    EXPECT_GT(picture.line[0].x2, picture.line[0].x1);
    EXPECT_LT(picture.line[N / 4].y2, picture.line[0].y1);
    EXPECT_EQ(picture.line[0].colour, 1);
    EXPECT_EQ(picture.line[N / 2].colour, 2);
    EXPECT_EQ(picture.line[N - 2].colour, 12);
    ASSERT_EQ(picture.corners.size(), 1u);
    EXPECT_EQ(picture.corners[0].number, 1);
    EXPECT_DOUBLE_EQ(picture.corners[0].x, picture.line[20].x1);

    // Zoomed 4x, the record it is zoomed about comes a quarter of the way
    // from the middle of the rectangle it was at.
    const MapFrame zoomed = fit_map(*result.map, rect, 4, 90);
    const MapPoint& p = result.map->line[90];
    EXPECT_NEAR(zoomed.px(p), 299.5 + (frame.px(p) - 299.5) / 4, 1e-9);
    EXPECT_NEAR(zoomed.py(p), 149.5 + (frame.py(p) - 149.5) / 4, 1e-9);
    EXPECT_DOUBLE_EQ(zoomed.scale, 4 * frame.scale);
    EXPECT_EQ(nearest_record(*result.map, zoomed, zoomed.px(result.map->line[95]), zoomed.py(result.map->line[95])), 95);
}

}  // namespace
