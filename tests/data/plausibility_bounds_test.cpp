// The limits of the plausibility check to the raw unit: for each kind of
// finding, a flat lap with one record raised step by step shows the finding
// from the first raw value at which the quantity, worked out here from its
// definition, passes the limit, and not one raw value before it.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "data/plausibility.h"

namespace {

constexpr int N = 100;
constexpr int AT = 50;  // the record raised

// 150 mph, no coriolis, on the centre line.
std::unique_ptr<MTRX> flat_lap() {
    auto m = new_table();
    for (int i = 0; i < N; ++i) (*m)[i] = {CEIL(150 / SPEED_FACTOR), 0, 0};
    return m;
}

bool finds(const MTRX& m, FindingKind kind, const CheckLimits& limits) {
    for (const Finding& f : check_table(m, N, limits))
        if (f.kind == kind && f.record == AT) return true;
    return false;
}

// g of a change from v0 to v1 mph over one record spacing of 3.325 m.
double g_of(double v0, double v1) {
    const double a = v0 * 1.6093 / 3.6, b = v1 * 1.6093 / 3.6;
    return (b * b - a * a) / (2 * 3.325) / 9.80665;
}

TEST(PlausibilityBounds, EachLimitIsMetToTheRawUnit) {
    struct Case {
        const char* what;
        FindingKind kind;
        int field;
        int sign;   // the direction the record moves in
        bool step;  // the records after it move with it (a step, not a spike)
        // Whether the record at this raw value lies beyond the limit.
        std::function<bool(std::int32_t raw, const MTRX& m)> beyond;
    };
    const CheckLimits limits = game_limits(GameCode::INDYCAR2);
    const std::int32_t flat = CEIL(150 / SPEED_FACTOR);
    const Case cases[] = {
        {"speed over 300 mph", FindingKind::SPEED_TOO_HIGH, SPEED, 1, false,
         [](std::int32_t raw, const MTRX&) { return raw * SPEED_FACTOR > 300; }},
        {"accelerating over 1.5 g", FindingKind::ACCELERATING, SPEED, 1, true,
         [&](std::int32_t raw, const MTRX&) { return g_of(flat * SPEED_FACTOR, raw * SPEED_FACTOR) > 1.5; }},
        {"braking over 5 g", FindingKind::BRAKING, SPEED, -1, true,
         [&](std::int32_t raw, const MTRX&) { return -g_of(flat * SPEED_FACTOR, raw * SPEED_FACTOR) > 5; }},
        {"a speed spike over 5 mph", FindingKind::SPIKE, SPEED, 1, false,
         [&](std::int32_t raw, const MTRX&) { return (raw - flat) * SPEED_FACTOR > 5; }},
        {"a position spike over 3 ft", FindingKind::SPIKE, POSITION, -1, false,
         [](std::int32_t raw, const MTRX&) { return -raw * POSITION_FACTOR > 3; }},
        {"a lateral jump over the limit", FindingKind::LATERAL_JUMP, POSITION, 1, true,
         [&](std::int32_t raw, const MTRX&) { return raw * POSITION_FACTOR > limits.lateral_jump_ft; }},
        {"a coriolis spike over the floor", FindingKind::SPIKE, CORIOLIS, 1, false,
         [&](std::int32_t raw, const MTRX&) { return raw * CORIOLIS_FACTOR > limits.coriolis_spike_floor; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = flat_lap();
        const auto raise = [&](std::int32_t raw) {
            for (int i = AT; i <= (c.step ? N - 1 : AT); ++i) (*m)[i][c.field] = raw;
        };
        // The first raw value beyond the limit, counting from the flat lap.
        std::int32_t first = (*m)[AT][c.field];
        while (!c.beyond(first, *m)) first += c.sign;
        raise(first - c.sign);
        EXPECT_FALSE(finds(*m, c.kind, limits)) << "at raw " << first - c.sign;
        raise(first);
        EXPECT_TRUE(finds(*m, c.kind, limits)) << "at raw " << first;
    }
}

// A speed of 0 or below is an error at once; 1 raw unit is none.
TEST(PlausibilityBounds, ASpeedOfZeroOrBelow) {
    for (const std::int32_t raw : {0, -1, 1}) {
        auto m = flat_lap();
        for (int i = AT - 1; i <= AT + 1; ++i) (*m)[i][SPEED] = raw;
        CheckLimits limits;  // no braking or accelerating limit
        EXPECT_EQ(finds(*m, FindingKind::SPEED_NOT_POSITIVE, limits), raw <= 0) << raw;
    }
}

}  // namespace
