#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "data/lap_stats.h"

namespace {

std::unique_ptr<MTRX> speeds(int N, std::int32_t raw) {
    auto m = new_table();
    for (int i = 0; i < N; ++i) (*m)[i][SPEED] = raw;
    return m;
}

std::string gcvt(double v) {
    char T[13];
    Gcvt(v, T);
    return T;
}

// 1000 records at raw 100000 (170 mph).
TEST(LapStats, WorkedExampleInTheThreeVariants) {
    auto m = speeds(1000, 100000);

    const PanelStats panel = panel_stats(*m, 1000);
    EXPECT_NEAR(panel.lap, 999 * 0.0437530, 1e-4);
    EXPECT_EQ(gcvt(panel.lap), "43.71");
    EXPECT_EQ(gcvt(panel.average), "170.17");
    EXPECT_EQ(gcvt(panel.top), "170");

    const ExportStats ex = export_stats(*m, 1000);
    EXPECT_NEAR(ex.lap, 43.75327, 5e-6);  // a double sum would give 43.75300
    EXPECT_NEAR(ex.average, 169.9991, 5e-5);
    EXPECT_EQ(ex.top, 170.0f);

    const float anim = animation_lap_time(*m, 1000);
    EXPECT_NEAR(anim, panel.lap, 1e-3);
    EXPECT_NE(anim, static_cast<float>(panel.lap)) << "the sum is kept in single precision";
    EXPECT_NEAR(animation_pair_time(*m, 0, 1000), 0.0437530, 1e-6);
}

// The animation's lap is summed from single-precision speeds, pair by pair
// as the animation itself times them.
TEST(LapStats, AnimationVariantInSinglePrecision) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<std::int32_t> speed(30000, 120000);
    for (int N : {10, 1000, RECORDS}) {
        auto m = new_table();
        for (int i = 0; i < N; ++i) (*m)[i][SPEED] = speed(rng);
        float lap = 0;
        for (int a = 0; a + 1 < N; ++a) {
            lap = static_cast<float>(lap + animation_pair_time(*m, a, N));
        }
        EXPECT_EQ(animation_lap_time(*m, N), lap) << N;
    }
}

TEST(LapStats, PairTimeAtTheEnds) {
    auto m = speeds(1000, 100000);
    auto full = speeds(RECORDS, 100000);
    EXPECT_EQ(animation_pair_time(*m, 999, 1000), 0);  // record N is zero
    (*m)[1000][SPEED] = 100000;
    EXPECT_EQ(animation_pair_time(*m, 999, 1000), 0) << "records from N on read as zeros";
    EXPECT_GT(animation_pair_time(*full, RECORDS - 2, RECORDS), 0);
    EXPECT_EQ(animation_pair_time(*full, RECORDS - 1, RECORDS), 0);  // no record after the table
    EXPECT_EQ(animation_pair_time(*full, -1, RECORDS), 0);
}

TEST(LapStats, TenEqualSpeeds) {
    for (double mph : {17.0, 170.0, 340.0}) {
        auto m = speeds(10, static_cast<std::int32_t>(std::lround(mph / SPEED_FACTOR)));
        const PanelStats p = panel_stats(*m, 10);
        EXPECT_NEAR(p.lap, 9 * 3.325 / (mph * 1.6093 / 3.6), 1e-9);
        EXPECT_NEAR(p.average, mph * 10 / 9, 1e-9);
        const ExportStats e = export_stats(*m, 10);
        EXPECT_NEAR(e.lap, 10 * 3.325 / (mph * 1.6093 / 3.6), 1e-5);
        EXPECT_NEAR(e.average, mph, 1e-4);
    }
}

TEST(LapStats, RecordsEachVariantCounts) {
    // The top speed only in the last record: the export sees it, the panel not.
    auto last = speeds(10, 100000);
    (*last)[9][SPEED] = 200000;
    EXPECT_EQ(panel_stats(*last, 10).top, 170.0);
    EXPECT_EQ(export_stats(*last, 10).top, 340.0f);

    // Isolated speeds, every neighbour zero: no pair qualifies.
    auto isolated = new_table();
    for (int i = 0; i < 10; i += 2) (*isolated)[i][SPEED] = 100000;
    const PanelStats p = panel_stats(*isolated, 10);
    EXPECT_EQ(p.lap, 0);
    EXPECT_EQ(p.average, 0);
    EXPECT_EQ(p.top, 170.0);
    EXPECT_EQ(animation_lap_time(*isolated, 10), 0);
    // The export counts each of the five at its own speed.
    EXPECT_NEAR(export_stats(*isolated, 10).lap, 5 * 0.0437532, 1e-6);
}

// Speeds that would divide by zero take no time, and no average comes of a
// zero lap.
TEST(LapStats, ZeroAndCancellingSpeeds) {
    auto zeros = new_table();
    const ExportStats z = export_stats(*zeros, 100);
    EXPECT_EQ(z.lap, 0);
    EXPECT_EQ(z.average, 0);
    EXPECT_EQ(z.top, 0);

    auto one_stop = speeds(1000, 100000);
    (*one_stop)[500][SPEED] = 0;
    const ExportStats e = export_stats(*one_stop, 1000);
    EXPECT_TRUE(std::isfinite(e.lap));
    EXPECT_NEAR(e.lap, 999 * 0.0437533, 1e-3);

    auto cancel = new_table();
    for (int i = 0; i < 10; ++i) (*cancel)[i][SPEED] = i % 2 ? -100000 : 100000;
    const PanelStats p = panel_stats(*cancel, 10);
    EXPECT_EQ(p.lap, 0);
    EXPECT_EQ(p.average, 0);
    EXPECT_EQ(animation_lap_time(*cancel, 10), 0);
    EXPECT_EQ(animation_pair_time(*cancel, 0, 10), 0);
    EXPECT_EQ(export_stats(*cancel, 10).top, 170.0f);  // a negative speed is never the top
}

}  // namespace
