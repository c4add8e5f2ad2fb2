#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "data/lap_stats.h"
#include "data/plausibility.h"
#include "data/shaping.h"

namespace {

// A table whose first records hold these speeds (raw); coriolis and
// position stay 0.
std::unique_ptr<MTRX> lap_of(const std::vector<std::int32_t>& speeds, int field = SPEED) {
    auto m = new_table();
    for (std::size_t i = 0; i < speeds.size(); ++i) (*m)[i][field] = speeds[i];
    return m;
}

// Speeds in thousands of raw units.
std::unique_ptr<MTRX> lap_in_thousands(const std::vector<int>& k) {
    std::vector<std::int32_t> raw;
    for (int v : k) raw.push_back(v * 1000);
    return lap_of(raw);
}

// The worked examples' physics, written out from the definitions: m/s from
// raw, the constant acceleration over one record spacing, the time of a pair.
constexpr double MS_PER_RAW = 0.0017 * 1.6093 / 3.6;
double g_between(double raw1, double raw2) {
    const double v1 = raw1 * MS_PER_RAW, v2 = raw2 * MS_PER_RAW;
    return (v2 * v2 - v1 * v1) / (2 * 3.325) / 9.80665;
}
double pair_seconds(double raw1, double raw2) { return 3.325 / ((raw1 + raw2) / 2 * MS_PER_RAW); }

bool has_speed_limit_finding(const MTRX& m, int N, double brake, double accel, int first, int last) {
    CheckLimits limits;
    limits.brake_g = brake;
    limits.accel_g = accel;
    for (const Finding& f : check_table(m, N, limits))
        if ((f.kind == FindingKind::BRAKING || f.kind == FindingKind::ACCELERATING) && f.record >= first &&
            f.record <= last)
            return true;
    return false;
}

void write(MTRX& m, int f, int first, const std::vector<std::int32_t>& values) {
    for (std::size_t k = 0; k < values.size(); ++k) m[first + static_cast<int>(k)][f] = values[k];
}

TEST(Feather, WeightsRiseAndFallOverAQuarterOfTheRangeAtMostTwenty) {
    EXPECT_EQ(feather_weights(1), std::vector<double>{1});
    EXPECT_EQ(feather_weights(3), (std::vector<double>{1, 1, 1}));
    // L = 8: F = 2, (1 - cos(pi/3)) / 2 = 1/4 and (1 - cos(2pi/3)) / 2 = 3/4.
    const std::vector<double> eight = feather_weights(8);
    const double want8[] = {0.25, 0.75, 1, 1, 1, 1, 0.75, 0.25};
    ASSERT_EQ(eight.size(), 8u);
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(eight[k], want8[k], 1e-15) << k;
    // L = 100: F = 20; sin^2(pi/42) and cos^2(pi/42) at the outer and inner ends.
    const std::vector<double> hundred = feather_weights(100);
    ASSERT_EQ(hundred.size(), 100u);
    EXPECT_NEAR(hundred[0], 0.0055845869, 1e-10);
    EXPECT_NEAR(hundred[19], 0.9944154131, 1e-10);
    EXPECT_NEAR(hundred[80], 0.9944154131, 1e-10);
    EXPECT_NEAR(hundred[99], 0.0055845869, 1e-10);
    for (int k = 20; k < 80; ++k) EXPECT_EQ(hundred[k], 1) << k;
    for (int k = 0; k < 50; ++k) EXPECT_EQ(hundred[k], hundred[99 - k]) << k;
}

TEST(Scale, FeatheredAtTheRangeEndsAndRoundedHalfUp) {
    auto m = lap_of(std::vector<std::int32_t>(20, 100000));
    // Records 3 to 10 (indices 2..9), +10 %: 2.5 %, 7.5 % at the ends, 10 % inside.
    EXPECT_EQ(scaled_values(*m, 20, SPEED, 2, 9, 10),
              (std::vector<std::int32_t>{102500, 107500, 110000, 110000, 110000, 110000, 107500, 102500}));
    EXPECT_EQ(scaled_values(*m, 20, SPEED, 2, 9, -50),
              (std::vector<std::int32_t>{87500, 62500, 50000, 50000, 50000, 50000, 62500, 87500}));

    // Halves go toward plus infinity: 7.5 -> 8, -7.5 -> -7; L = 3 has no feather.
    auto odd = lap_of({5, -5, 3}, CORIOLIS);
    EXPECT_EQ(scaled_values(*odd, 10, CORIOLIS, 0, 2, 50), (std::vector<std::int32_t>{8, -7, 5}));
}

TEST(Smooth, TriangularMeanAroundTheLapFromTheOldValues) {
    // The last record's mean takes the first record across the lap's end:
    // (1000 + 2 x 2000 + 2000) / 4.
    std::vector<std::int32_t> speeds(10, 1000);
    speeds[0] = speeds[9] = 2000;
    auto m = lap_of(speeds);
    EXPECT_EQ(smoothed_values(*m, 10, SPEED, 9, 9, 1), std::vector<std::int32_t>{1750});

    // Both records from the old values: (0 + 2 x 400 + 0) / 4 and (400 + 0 + 0) / 4.
    auto two = lap_of({400, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(smoothed_values(*two, 10, SPEED, 0, 1, 1), (std::vector<std::int32_t>{200, 100}));

    // 2R + 1 = 11 > N = 10: record 6 is both 5 before and 5 after record 1,
    // so it counts twice: 2 x 3600 / 36.
    std::vector<std::int32_t> lone(10, 0);
    lone[5] = 3600;
    auto wide = lap_of(lone);
    EXPECT_EQ(smoothed_values(*wide, 10, SPEED, 0, 0, 5), std::vector<std::int32_t>{200});

    // Feathered over L = 8, at full weight from the third record.
    std::vector<std::int32_t> step(20, 0);
    for (int i = 10; i < 20; ++i) step[i] = 400;
    auto s = lap_of(step);
    const std::vector<std::int32_t> v = smoothed_values(*s, 20, SPEED, 6, 13, 1);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[3], 100);  // (0 + 0 + 400) / 4 at full weight
    EXPECT_EQ(v[4], 300);  // (0 + 800 + 400) / 4
    EXPECT_EQ(v[7], 400);
}

constexpr double BRAKE = 2.5, ACCEL = 1.0;

TEST(Feasible, OnePairLowersToTheLargestRawTheCheckPasses) {
    std::vector<std::int32_t> speeds(10, 100000);
    speeds[5] = 50000;
    auto m = lap_of(speeds);
    const FeasibleSpeeds r = feasible_speeds(*m, 10, 4, 4, BRAKE, ACCEL);
    // sqrt(v^2 + 2 b g s) from 50000 is raw 52747.54; 52747 brakes 2.4995 g.
    EXPECT_EQ(r.values, std::vector<std::int32_t>{52747});
    EXPECT_LE(-g_between(52747, 50000), BRAKE);
    EXPECT_GT(-g_between(52748, 50000), BRAKE);
    EXPECT_EQ(r.lowered, 1);
    // Record 4 before it still brakes too hard into it, and only it can mend that.
    ASSERT_EQ(r.outside.size(), 1u);
    EXPECT_EQ(outside_warning_news(r.outside[0], 10), "Left: braking 63.9 g, records 4-5, over 2.5 g.");
}

TEST(Feasible, BackwardAndForwardPassesMeetAtASlowCorner) {
    constexpr int N = 300;
    std::vector<std::int32_t> speeds(N, 100000);
    speeds[150] = 50000;
    auto m = lap_of(speeds);
    const FeasibleSpeeds r = feasible_speeds(*m, N, 20, 280, BRAKE, ACCEL);
    write(*m, SPEED, 20, r.values);
    EXPECT_FALSE(has_speed_limit_finding(*m, N, BRAKE, ACCEL, 0, N - 1));
    EXPECT_EQ((*m)[150][SPEED], 50000) << "the corner itself stays";
    EXPECT_EQ((*m)[149][SPEED], 52747);
    // Each lowered speed is the largest: one more raw unit breaks a limit.
    for (int i = 20; i <= 280; ++i) {
        if ((*m)[i][SPEED] == speeds[i]) continue;
        const double up = (*m)[i][SPEED] + 1;
        const bool breaks = -g_between(up, (*m)[i + 1][SPEED]) > BRAKE || g_between((*m)[i - 1][SPEED], up) > ACCEL;
        EXPECT_TRUE(breaks) << i;
    }
    // Braking reaches further back than accelerating reaches forward.
    EXPECT_EQ((*m)[100][SPEED], 100000);
    EXPECT_LT((*m)[130][SPEED], 100000);
    EXPECT_LT((*m)[200][SPEED], 100000);
    EXPECT_EQ(r.lowered, static_cast<int>(std::count_if(r.values.begin(), r.values.end(),
                                                        [](std::int32_t v) { return v != 100000; })) - 1);
}

TEST(Feasible, AClosedLapRepeatsItsPassesUntilNothingLowers) {
    // The backward pass reads record 1 before it is lowered for record 2;
    // record 10, lowered on the way up, then brakes too hard into record 1.
    constexpr int N = 10;
    std::vector<std::int32_t> speeds(N, 100000);
    speeds[1] = 50000;
    auto m = lap_of(speeds);
    const FeasibleSpeeds r = feasible_speeds(*m, N, 0, N - 1, BRAKE, ACCEL);
    write(*m, SPEED, 0, r.values);
    EXPECT_FALSE(has_speed_limit_finding(*m, N, BRAKE, ACCEL, 0, N - 1));
    EXPECT_EQ((*m)[1][SPEED], 50000);
    EXPECT_TRUE(r.outside.empty());
}

TEST(Feasible, ARecordOutsideTheRangeLeavesANamedWarning) {
    constexpr int N = 30;
    std::vector<std::int32_t> speeds(N, 100000);
    for (int i = 4; i < 10; ++i) speeds[i] = 50000;  // records 5 to 10
    speeds[12] = 45000;
    auto m = lap_of(speeds);
    const FeasibleSpeeds r = feasible_speeds(*m, N, 4, 11, BRAKE, ACCEL);
    write(*m, SPEED, 4, r.values);
    EXPECT_FALSE(has_speed_limit_finding(*m, N, BRAKE, ACCEL, 5, 11));
    EXPECT_FALSE(has_speed_limit_finding(*m, N, BRAKE, ACCEL, 12, 12)) << "braking out of the range is mended";
    ASSERT_EQ(r.outside.size(), 1u);
    EXPECT_EQ(r.outside[0].kind, FindingKind::BRAKING);
    EXPECT_EQ(r.outside[0].from, 3);
    EXPECT_EQ(r.outside[0].record, 4);
    EXPECT_NEAR(r.outside[0].value, -g_between(100000, 50000), 1e-9);
    EXPECT_EQ((*m)[3][SPEED], 100000);
    EXPECT_EQ((*m)[12][SPEED], 45000);

    // Already feasible: nothing lowered, nothing to name.
    const FeasibleSpeeds again = feasible_speeds(*m, N, 5, 11, BRAKE, ACCEL);
    EXPECT_EQ(again.lowered, 0);
    EXPECT_TRUE(again.outside.empty());
}

TEST(Feasible, ASpeedNotAboveZeroSetsNoBound) {
    auto m = lap_of({100000, 0, 100000, -5, 100000, 100000, 100000, 100000, 100000, 100000});
    const FeasibleSpeeds r = feasible_speeds(*m, 10, 0, 4, BRAKE, ACCEL);
    EXPECT_EQ(r.values, (std::vector<std::int32_t>{100000, 0, 100000, -5, 100000}));
    EXPECT_EQ(r.lowered, 0);
}

TEST(RecordTimes, PairTimesSumToThePanelLapAndDeltasToItsDifference) {
    auto a = lap_of({100000, 100000, 80000, 0, 90000, 100000, 120000, 110000, 100000, 95000});
    auto b = lap_of({100000, 99000, 85000, 85000, 90000, 100000, 121000, 110000, 100000, 95000});
    const std::vector<double> t = record_times(*a, 10);
    ASSERT_EQ(t.size(), 10u);
    EXPECT_EQ(t[0], 0);
    EXPECT_NEAR(t[1], pair_seconds(100000, 100000), 1e-12);
    EXPECT_NEAR(t[2], pair_seconds(100000, 80000), 1e-12);
    EXPECT_EQ(t[3], 0) << "a standing record takes no time";
    EXPECT_EQ(t[4], 0);
    EXPECT_EQ(std::accumulate(t.begin(), t.end(), 0.0), panel_stats(*a, 10).lap);

    const std::vector<double> d = time_deltas(*a, *b, 10);
    EXPECT_EQ(d[0], 0);
    EXPECT_NEAR(d[1], t[1] - pair_seconds(100000, 99000), 1e-12);
    EXPECT_EQ(d[9], panel_stats(*a, 10).lap - panel_stats(*b, 10).lap);
}

// Speeds in thousands: dips at records 4, 10-11 (a plateau), 19 and 24
// (over the lap's end), a plateau peak at 6-8, and a dip at 14 of 2 % only.
const std::vector<int> KNOWN_DIPS = {80, 100, 90, 70, 90, 110, 110, 110, 90, 60, 60, 90,
                                     100, 98, 101, 120, 100, 80, 65, 80, 115, 95, 80, 72};

TEST(Corners, DipsWithTheirPeaksAroundTheLap) {
    auto m = lap_in_thousands(KNOWN_DIPS);
    const std::vector<Corner> c = find_corners(*m, 24);
    ASSERT_EQ(c.size(), 4u);
    struct Want { int first, last, apex, apex_k, entry_k; };
    const Want want[] = {
        {1, 5, 3, 70, 100},    // from the peak after the lap's end to the first of the plateau peak
        {7, 15, 9, 60, 110},   // from the last of the plateau peak; the earlier middle of 60, 60; over the 2 % dip
        {15, 20, 18, 65, 120},
        {20, 1, 23, 72, 115},  // over the lap's end
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c[i].first, want[i].first);
        EXPECT_EQ(c[i].last, want[i].last);
        EXPECT_EQ(c[i].apex, want[i].apex);
        EXPECT_DOUBLE_EQ(c[i].apex_mph, want[i].apex_k * 1000 * 0.0017);
        EXPECT_DOUBLE_EQ(c[i].entry_mph, want[i].entry_k * 1000 * 0.0017);
    }
    // Corner 1 brakes hardest from 90 to 70; its time is its pairs but the first record's.
    EXPECT_NEAR(c[0].braking_g, -g_between(90000, 70000), 1e-9);
    EXPECT_NEAR(c[0].time_s, pair_seconds(100000, 90000) + pair_seconds(90000, 70000) + pair_seconds(70000, 90000) +
                                 pair_seconds(90000, 110000), 1e-9);
    // Corner 4 holds the pair of the last and first records, which counts no time.
    EXPECT_NEAR(c[3].time_s, pair_seconds(115000, 95000) + pair_seconds(95000, 80000) + pair_seconds(80000, 72000) +
                                 pair_seconds(80000, 100000), 1e-9);

    // At 1 % the 2 % dip is a corner too, between corners 2 and 3.
    const std::vector<Corner> fine = find_corners(*m, 24, 1.0);
    ASSERT_EQ(fine.size(), 5u);
    EXPECT_EQ(fine[2].apex, 13);
    EXPECT_EQ(fine[1].last, 12);
    EXPECT_EQ(fine[2].first, 12);
    EXPECT_EQ(fine[2].last, 15);
}

TEST(Corners, ALoneCornerCoversTheLapFromAfterItsFastestRecord) {
    auto m = lap_in_thousands({100, 90, 80, 70, 80, 90, 100, 110, 120, 120, 110, 105});
    const std::vector<Corner> c = find_corners(*m, 12);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].apex, 3);
    EXPECT_EQ(c[0].last, 8) << "the first of the two fastest going forward from the apex";
    EXPECT_EQ(c[0].first, 9);
    EXPECT_EQ(corner_length(c[0], 12), 12);
    EXPECT_DOUBLE_EQ(c[0].entry_mph, 120000 * 0.0017);
    EXPECT_NEAR(c[0].braking_g, -g_between(120000, 110000), 1e-9);
}

TEST(Corners, NoneOnAFlatLapOrWhereNoDipReachesTheProminence) {
    EXPECT_TRUE(find_corners(*lap_in_thousands(std::vector<int>(20, 100)), 20).empty());
    // A dip of 3 below peaks of 101 all around: just under 3 %.
    EXPECT_TRUE(find_corners(*lap_in_thousands({100, 100, 98, 100, 100, 101, 101, 100, 100, 100}), 10).empty());
    EXPECT_EQ(find_corners(*lap_in_thousands({100, 100, 98, 100, 100, 101, 101, 100, 100, 100}), 10, 2.0).size(), 1u);
}

TEST(ShapingNews, SecondsWithTwoDecimalsAndNoMoreThan9999Point99) {
    const struct {
        double s;
        const char *plain, *signed_;
    } cases[] = {
        {43.714, "43.71", "+43.71"}, {0, "0.00", "+0.00"},          {-0.001, "0.00", "+0.00"},
        {-0.31, "-0.31", "-0.31"},   {9999.994, "9999.99", "+9999.99"}, {9999.995, ">9999.99", ">9999.99"},
        {-12345, ">9999.99", ">9999.99"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(seconds_text(c.s), c.plain) << c.s;
        EXPECT_EQ(signed_seconds_text(c.s), c.signed_) << c.s;
    }
}

TEST(ShapingNews, EachRuleSaysWhatItDidWithinTheMessageLine) {
    EXPECT_EQ(scale_news(SPEED, 2, 412, 530, 43.714, 43.52), "Speed +2.0 % over 412-530: lap 43.71 -> 43.52 s.");
    EXPECT_EQ(scale_news(CORIOLIS, -0.5, 1, 60, 43.71, 43.71), "Coriolis -0.5 % over 1-60: lap 43.71 -> 43.71 s.");
    EXPECT_EQ(smooth_news(4, 1, 60, 43.71, 43.7), "Smoothed R4 over 1-60: lap 43.71 -> 43.70 s.");
    EXPECT_EQ(feasible_news(412, 530, 7, 43.52, 43.71), "Speed feasible over 412-530: 7 lowered, lap +0.19 s.");
    EXPECT_EQ(feasible_news(412, 530, 0, 43.52, 43.52), "Speed over 412-530 already feasible.");
    EXPECT_EQ(corner_news(3, 11.894, 11.68), "Corner 3: 11.89 -> 11.68 s.");
    EXPECT_EQ(time_delta_news(43.71, 44.02, -0.12), "Lap 43.71 s, ref 44.02 s: -0.31 s; here -0.12 s.");

    const Finding accelerating{FindingKind::ACCELERATING, Severity::WARNING, 0, SPEED, 2419, 1e9, 1.5};
    const std::string longest[] = {
        scale_news(POSITION, -50, 2420, 2420, 1e9, 1e9),
        smooth_news(50, 2420, 2420, 1e9, 1e9),
        feasible_news(2420, 2420, 2420, 0, 1e9),
        outside_warning_news(accelerating, 2420),
        outside_warning_news({FindingKind::BRAKING, Severity::WARNING, 2419, SPEED, 2418, 999.94, 2.5}, 2420),
        corner_news(2420, 1e9, 1e9),
        time_delta_news(1e9, 1e9, -1e9),
        time_delta_news(-9999.99, 9999.99, -9999.99),
        "No corners of 3 % or more.",
    };
    for (const std::string& text : longest) EXPECT_LE(text.size(), 61u) << text;
    EXPECT_EQ(longest[3], "Left: accelerating >999.9 g, records 2420-1, over 1.5 g.");
}

}  // namespace
