/*
 * Checks racing-line tables and LP file bytes and returns what breaks a limit as numeric findings,
 * which finding_text and finding_kind_word put into words. check_table works in two passes: a
 * cheap test in raw units marks the records that may break a limit, then only the marked ones get
 * the exact tests that add findings. The cheap test must never be more lenient than the exact
 * ones, since a record it passes is not looked at again. check_lp_file works from the bytes alone
 * and needs no decoded table.
 */
#include "data/plausibility.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "data/formatted.h"
#include "data/lp_codec.h"

namespace {


double mph(const MTRX& m, int i) { return m[i][SPEED] * SPEED_FACTOR; }


// The coriolis spike threshold (display units) without an absolute one: a
// number of median steps and at least the floor.
double median_threshold(const MTRX& m, int N, const CheckLimits& limits, bool closed_lap) {
    // Only the first `pairs` entries get filled, so the median search has to stop there.
    std::array<std::uint32_t, RECORDS> steps;
    // A closed lap has one step more, from record N - 1 back to record 0.
    const int pairs = closed_lap ? N : N - 1;
    for (int i = 0; i < pairs; ++i) {
        // Two 32-bit values can differ by up to 4294967295, so the subtraction is done in 64 bits;
        // its size still fits the unsigned entry.
        const std::int64_t d = std::int64_t{m[i + 1 < N ? i + 1 : 0][CORIOLIS]} - m[i][CORIOLIS];
        steps[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(d < 0 ? -d : d);
    }
    double median = 0;
    if (pairs > 0) {
        // For an even number of steps this picks the upper of the two middle ones: 5 out of 1, 2,
        // 5, 9.
        auto mid = steps.begin() + pairs / 2;
        std::nth_element(steps.begin(), mid, steps.begin() + pairs);
        median = *mid * CORIOLIS_FACTOR;
    }
    // With the default limits, a median step of 50 raw gives 4 * 0.05 = 0.2, while a median of 10
    // raw gives 0.04 and the floor of 0.1 applies.
    return std::max(limits.coriolis_spike_steps * median, limits.coriolis_spike_floor);
}

// The larger coriolis step beside the neighbours of record i: from the
// record before the one before it, and to the record after the one after it.
double outer_step(const MTRX& m, int N, int i, bool closed_lap) {
    const auto step = [&](int a, int b) {
        // On an open lap a step reaching past either end counts as 0, so it cannot raise the
        // threshold.
        if (!closed_lap && (a < 0 || b >= N)) return 0.0;
        // The indices run from -2 to N + 1; adding N first keeps the remainder from being
        // negative.
        const std::int64_t d = std::int64_t{m[(b + N) % N][CORIOLIS]} - m[(a + N) % N][CORIOLIS];
        return std::fabs(static_cast<double>(d)) * CORIOLIS_FACTOR;
    };
    return std::max(step(i - 2, i - 1), step(i + 1, i + 2));
}

void add(std::vector<Finding>& out, FindingKind kind, Severity severity, int record, int field, int from,
         double value, double limit) {
    out.push_back(Finding{kind, severity, record, field, from, value, limit});
}

// A display value as the editor shows it: two decimals, trailing zeros dropped.
std::string shown(double v) {
    char T[13];
    Gcvt(v, T);
    return T;
}

// A limit as given: "5", "2.5", "0.125".
std::string limit_text(double v) { return formatted("%g", v); }

}  // namespace

CheckLimits game_limits(std::optional<GameCode> game) {
    CheckLimits limits;
    if (game == GameCode::INDYCAR2) {
        limits.brake_g = 5.0;
        limits.accel_g = 1.5;
    } else if (game == GameCode::NASCAR1 || game == GameCode::NASCAR2) {
        limits.brake_g = 2.5;
        limits.accel_g = 1.0;
    }
    return limits;
}

std::vector<Finding> check_table(const MTRX& m, int N, const CheckLimits& limits, bool closed_lap) {
    N = std::clamp(N, 0, RECORDS);
    std::vector<Finding> out;
    // Fewer than two records give no findings at all, not even about speed, as there is no
    // neighbour to compare with.
    if (N < 2) return out;
    // The editor checks the whole lap after every change, so the file's
    // median coriolis step is sorted out only for a coriolis record that
    // stands out of its neighbours by more than the floor.
    std::optional<double> coriolis_spike = limits.coriolis_spike;
    // The lowest threshold a coriolis spike can be held to. The median threshold is never below
    // the floor, so a smaller departure can be dropped before the median is known.
    const double least_coriolis_spike = coriolis_spike ? *coriolis_spike : limits.coriolis_spike_floor;
    // The 0 for coriolis is never compared against; the spike loop sets that threshold itself.
    const double spike[3] = {limits.spike_mph, 0, limits.spike_ft};
    // A quick look first, in raw units and a hair on the safe side of each
    // limit, in one loop the compiler keeps free of branches; only a record
    // that does not pass it is looked at closely.
    const auto raw_limit = [](std::optional<double> limit, double per_raw) {
        // A limit that is not set becomes infinity, which nothing exceeds. Otherwise it is
        // converted to raw units, 300 mph becoming about 176470.6, and lowered slightly so that
        // rounding does not hide a record from the exact test.
        return limit ? *limit / per_raw * (1 - 1e-9) : std::numeric_limits<double>::infinity();
    };
    const double top_d = raw_limit(limits.top_mph, SPEED_FACTOR);
    // The g limits are compared with differences of squared raw speeds, so they are divided by the
    // constant that acceleration_g multiplies by.
    const double brake_d = raw_limit(limits.brake_g, G_PER_RAW_SQUARED);
    const double accel_d = raw_limit(limits.accel_g, G_PER_RAW_SQUARED);
    const double spike_d[3] = {raw_limit(limits.spike_mph, SPEED_FACTOR),
                               raw_limit(least_coriolis_spike, CORIOLIS_FACTOR),
                               raw_limit(limits.spike_ft, POSITION_FACTOR)};
    const double jump_d = raw_limit(limits.lateral_jump_ft, POSITION_FACTOR);
    const auto stands_out = [&](int i, int before, int after) {
        // Doubles hold 32-bit values and their differences exactly, where int subtraction could
        // overflow.
        const double v = m[i][SPEED], u = m[before][SPEED];
        // The single | and & evaluate both sides instead of short-circuiting, which leaves no
        // branch here.
        bool odd = (v <= 0) | (v > top_d);
        const double change = v * v - u * u;
        odd |= (-change > brake_d) | (change > accel_d);
        for (int f = 0; f < 3; ++f) {
            const double here = m[i][f];
            const double up = here - m[before][f], down = here - m[after][f];
            // The product is positive only where the record lies above both neighbours or below
            // both.
            odd |= (up * down > 0) & (std::min(std::fabs(up), std::fabs(down)) > spike_d[f]);
        }
        return odd | (std::fabs(static_cast<double>(m[i][POSITION]) - m[before][POSITION]) > jump_d);
    };
    std::array<unsigned char, RECORDS> odd;
    // Both ends are done outside the loop so that the inner records need no wrap-around. The lap
    // is treated as closed here even when it is not; an end marked needlessly is sorted out by
    // has_before and has_after.
    odd[0] = stands_out(0, N - 1, 1);
    for (int i = 1; i < N - 1; ++i) odd[static_cast<std::size_t>(i)] = stands_out(i, i - 1, i + 1);
    odd[static_cast<std::size_t>(N - 1)] = stands_out(N - 1, N - 2, 0);
    for (int i = 0; i < N; ++i) {
        if (!odd[static_cast<std::size_t>(i)]) continue;
        const bool has_before = closed_lap || i > 0;
        const bool has_after = closed_lap || i < N - 1;
        const int before = i > 0 ? i - 1 : N - 1, after = i + 1 < N ? i + 1 : 0;
        const std::int32_t speed = m[i][SPEED];

        if (speed <= 0) add(out, FindingKind::SPEED_NOT_POSITIVE, Severity::ERROR, i, SPEED, -1, mph(m, i), 0);
        if (mph(m, i) > limits.top_mph)
            add(out, FindingKind::SPEED_TOO_HIGH, Severity::WARNING, i, SPEED, -1, mph(m, i), limits.top_mph);
        // A speed of 0 or less already has its own finding, and squaring would lose the sign of a
        // negative one.
        if (has_before && speed > 0 && m[before][SPEED] > 0) {
            // Dropping from raw 100000 to 95000 (170 to 161.5 mph) gives about -8.6 g.
            const double g = acceleration_g(m[before][SPEED], speed);
            if (limits.brake_g && -g > *limits.brake_g)
                add(out, FindingKind::BRAKING, Severity::WARNING, i, SPEED, before, -g, *limits.brake_g);
            if (limits.accel_g && g > *limits.accel_g)
                add(out, FindingKind::ACCELERATING, Severity::WARNING, i, SPEED, before, g, *limits.accel_g);
        }
        if (has_before && has_after) {
            for (int f = 0; f < 3; ++f) {
                const std::int64_t up = std::int64_t{m[i][f]} - m[before][f];
                const std::int64_t down = std::int64_t{m[i][f]} - m[after][f];
                // A flat side or a steady slope is no spike; the record must be strictly above
                // both neighbours or strictly below both.
                if (up == 0 || down == 0 || (up > 0) != (down > 0)) continue;
                // Takes the smaller distance and keeps its sign: 10 between 4 and 7 departs by 3,
                // and -10 between -4 and -7 by -3, before scaling.
                const double departure = static_cast<double>(up > 0 ? std::min(up, down) : std::max(up, down)) * FACTOR[f];
                double threshold = spike[f];
                if (f == CORIOLIS) {
                    if (std::fabs(departure) <= least_coriolis_spike) continue;
                    // The median belongs to the whole table, so it is worked out for the first
                    // record that needs it and kept for the rest.
                    if (!coriolis_spike) coriolis_spike = median_threshold(m, N, limits, closed_lap);
                    threshold = *coriolis_spike;
                    // A smooth apex of the coriolis curve departs from its
                    // neighbours by less than they step from theirs; a spike by more.
                    if (!limits.coriolis_spike) threshold = std::max(threshold, outer_step(m, N, i, closed_lap));
                }
                if (std::fabs(departure) > threshold)
                    add(out, FindingKind::SPIKE, Severity::WARNING, i, f, before, departure, threshold);
            }
        }
        if (has_before) {
            // The finding keeps the sign of the move; only its size is held against the limit.
            const double jump = (std::int64_t{m[i][POSITION]} - m[before][POSITION]) * POSITION_FACTOR;
            if (std::fabs(jump) > limits.lateral_jump_ft)
                add(out, FindingKind::LATERAL_JUMP, Severity::WARNING, i, POSITION, before, jump, limits.lateral_jump_ft);
        }
    }
    return out;
}

std::vector<Finding> check_lp_file(std::string_view bytes, std::optional<long long> race_count) {
    std::vector<Finding> out;
    const auto whole = [&](FindingKind kind, Severity severity, double value, double limit) {
        add(out, kind, severity, -1, -1, -1, value, limit);
    };
    const long long count = lp_count_field(bytes);
    // The later checks all need the count, and returning here also keeps size() - 4 from wrapping
    // around on a shorter file.
    if (count < 0) {
        whole(FindingKind::NO_COUNT_FIELD, Severity::ERROR, static_cast<double>(bytes.size()), 0);
        return out;
    }
    // Counts complete records only: 105 bytes hold 101 / 12 = 8 records, and the 5 bytes left over
    // show up as trailing.
    const long long held = static_cast<long long>((bytes.size() - 4) / 12);
    const bool in_range = count >= MIN_RECORDS && count <= RECORDS;
    // The range test uses the unsigned count, so a field of all one bits fails it as 4294967295
    // and is reported as -1.
    if (!in_range) whole(FindingKind::COUNT_OUT_OF_RANGE, Severity::ERROR, static_cast<double>(signed_count(count)), 0);
    if (in_range && count > held)
        whole(FindingKind::SHORTER_THAN_COUNT, Severity::ERROR, static_cast<double>(held), static_cast<double>(count));
    // A count out of range cannot tell where the records end, so the complete records held are
    // used instead. With a count of 10 in a file of 12 records, 24 bytes trail.
    const long long records = in_range ? std::min(count, held) : held;
    const long long trailing = static_cast<long long>(bytes.size()) - 4 - 12 * records;
    if (trailing > 0)
        whole(FindingKind::TRAILING_BYTES, Severity::WARNING, static_cast<double>(trailing), static_cast<double>(records));
    // race_count has to be in the unsigned form that lp_count_field returns, or equal fields with
    // the top bit set would differ.
    if (race_count && count != *race_count)
        whole(FindingKind::COUNT_NOT_RACE, Severity::ERROR, static_cast<double>(signed_count(count)),
              static_cast<double>(*race_count));
    return out;
}

std::string finding_text(const Finding& f) {
    static const char* const unit[3] = {" mph", "", " ft"};
    // Turns the index into a number counted from 1. Findings without a neighbour give 0 here, and
    // their texts do not use it.
    const int from = f.from + 1;
    // Findings about a file store whole numbers in these double fields, so the casts lose nothing
    // for them; the record findings use f.value and f.limit directly.
    const long long whole = static_cast<long long>(f.value);
    const long long other = static_cast<long long>(f.limit);
    switch (f.kind) {
    case FindingKind::NO_COUNT_FIELD:
        return formatted("no count field: the file has %lld bytes", whole);
    case FindingKind::COUNT_OUT_OF_RANGE:
        return formatted("count field %lld, outside 10 to 2420", whole);
    case FindingKind::SHORTER_THAN_COUNT:
        return formatted("holds %lld records, fewer than its count field %lld", whole, other);
    case FindingKind::TRAILING_BYTES:
        return formatted("%lld bytes after its %lld records", whole, other);
    case FindingKind::COUNT_NOT_RACE:
        return formatted("count field %lld, race.lp's is %lld", whole, other);
    case FindingKind::SPEED_NOT_POSITIVE:
        return "speed " + shown(f.value) + " mph, not above 0";
    case FindingKind::SPEED_TOO_HIGH:
        return "speed " + shown(f.value) + " mph, over " + limit_text(f.limit) + " mph";
    case FindingKind::BRAKING:
        return formatted("braking %.1f g from record %d, over %s g", f.value, from, limit_text(f.limit).c_str());
    case FindingKind::ACCELERATING:
        return formatted("accelerating %.1f g from record %d, over %s g", f.value, from, limit_text(f.limit).c_str());
    case FindingKind::SPIKE:
        // The word after the number carries the direction, so the departure is shown without its
        // sign.
        return std::string(QUANTITY[static_cast<std::size_t>(f.field)]) + " spike " + shown(std::fabs(f.value)) + unit[f.field] +
               (f.value > 0 ? " above" : " below") + " both neighbours";
    case FindingKind::LATERAL_JUMP:
        return formatted("position jumps %s ft from record %d, over %s ft", shown(f.value).c_str(), from,
                      limit_text(f.limit).c_str());
    }
    return "";
}

// A new kind needs a case here and in finding_text; without one, both return an empty string.
const char* finding_kind_word(FindingKind kind) {
    switch (kind) {
    case FindingKind::NO_COUNT_FIELD: return "no-count-field";
    case FindingKind::COUNT_OUT_OF_RANGE: return "count-out-of-range";
    case FindingKind::SHORTER_THAN_COUNT: return "shorter-than-count";
    case FindingKind::TRAILING_BYTES: return "trailing-bytes";
    case FindingKind::COUNT_NOT_RACE: return "count-not-race";
    case FindingKind::SPEED_NOT_POSITIVE: return "speed-not-positive";
    case FindingKind::SPEED_TOO_HIGH: return "speed-too-high";
    case FindingKind::BRAKING: return "braking";
    case FindingKind::ACCELERATING: return "accelerating";
    case FindingKind::SPIKE: return "spike";
    case FindingKind::LATERAL_JUMP: return "lateral-jump";
    }
    return "";
}
