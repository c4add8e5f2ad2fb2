#include "data/plausibility.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "data/lp_codec.h"

namespace {

using Record = std::array<std::int32_t, 3>;

constexpr double METRES = 3.325;         // one record spacing, as the lap statistics take it
constexpr double MS_PER_MPH = 1.6093 / 3.6;
constexpr double G = 9.80665;            // m/s^2

double mph(const MTRX& m, int i) { return m[i][SPEED] * SPEED_FACTOR; }

// The constant acceleration, in g, that takes the car from speed v1 to v2
// (mph) over one record spacing.
double acceleration_g(double v1, double v2) {
    const double a = v1 * MS_PER_MPH, b = v2 * MS_PER_MPH;
    return (b * b - a * a) * (1 / (2 * METRES * G));
}

// The coriolis spike threshold (display units): an absolute one, or a number
// of median steps and at least the floor.
double coriolis_threshold(const MTRX& m, int N, const CheckLimits& limits, bool closed_lap) {
    if (limits.coriolis_spike) return *limits.coriolis_spike;
    std::array<std::uint32_t, RECORDS> steps;
    const int pairs = closed_lap ? N : N - 1;
    for (int i = 0; i < pairs; ++i) {
        const std::int64_t d = std::int64_t{m[i + 1 == N ? 0 : i + 1][CORIOLIS]} - m[i][CORIOLIS];
        steps[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(d < 0 ? -d : d);
    }
    double median = 0;
    if (pairs > 0) {
        auto mid = steps.begin() + pairs / 2;
        std::nth_element(steps.begin(), mid, steps.begin() + pairs);
        median = *mid * CORIOLIS_FACTOR;
    }
    return std::max(limits.coriolis_spike_steps * median, limits.coriolis_spike_floor);
}

// The larger coriolis step beside the neighbours of record i: from the
// record before the one before it, and to the record after the one after it.
double outer_step(const MTRX& m, int N, int i, bool closed_lap) {
    const auto step = [&](int a, int b) {
        if (!closed_lap && (a < 0 || b >= N)) return 0.0;
        const std::int64_t d = std::int64_t{m[(b + N) % N][CORIOLIS]} - m[(a + N) % N][CORIOLIS];
        return std::fabs(static_cast<double>(d)) * CORIOLIS_FACTOR;
    };
    return std::max(step(i - 2, i - 1), step(i + 1, i + 2));
}

void add(std::vector<Finding>& out, FindingKind kind, Severity severity, int record, int field, int from,
         double value, double limit) {
    out.push_back(Finding{kind, severity, record, field, from, value, limit});
}

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
    char text[160];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

// A display value as the editor shows it: two decimals, trailing zeros dropped.
std::string shown(double v) {
    char T[13];
    Gcvt(v, T);
    return T;
}

// A limit as given: "5", "2.5", "0.125".
std::string limit_text(double v) { return format("%g", v); }

// Most records of a line break no limit; a quick test in raw units, with a
// margin below every limit, passes them by without the exact checks. A
// record it does not pass goes through the exact checks, so the findings
// are the same with it as without it.
struct QuietBounds {
    std::int64_t speed_low = 0, speed_high, jump;
    std::int64_t spike[3];
    // Speed squared (raw) changing by more than these may break a limit.
    double rise, fall;

    QuietBounds(const CheckLimits& limits, const double (&spike_limit)[3]) {
        const auto raw_below = [](double v, double factor) {
            const double r = std::floor(v / factor) - 2;
            return static_cast<std::int64_t>(r > -1 ? std::min(r, 4e9) : -1.0);  // NaN: -1, nothing passes
        };
        speed_high = raw_below(limits.top_mph, SPEED_FACTOR);
        jump = raw_below(limits.lateral_jump_ft, POSITION_FACTOR);
        for (int f = 0; f < 3; ++f) spike[f] = raw_below(spike_limit[f], FACTOR[f]);
        // g = (raw1^2 - raw0^2) x per_raw_squared
        const double k = SPEED_FACTOR * MS_PER_MPH;
        const double per_raw_squared = k * k / (2 * METRES * G);
        const double margin = 1 - 1e-6;
        rise = limits.accel_g ? std::max(*limits.accel_g, 0.0) / per_raw_squared * margin : HUGE_VAL;
        fall = limits.brake_g ? std::max(*limits.brake_g, 0.0) / per_raw_squared * margin : HUGE_VAL;
        if ((limits.accel_g && *limits.accel_g < 0) || (limits.brake_g && *limits.brake_g < 0)) rise = fall = -1;
    }

    // The records, in order, that the quick test does not pass: those that
    // may break a limit between their neighbours round the lap. Each
    // difference between neighbours is taken once: the step into a record
    // and, turned round, the step out of the one before.
    std::vector<int> loud_records(const MTRX& m, int N) const {
        std::vector<int> loud;
        std::int64_t into[3], out_of[3];
        for (int f = 0; f < 3; ++f) into[f] = std::int64_t{m[0][f]} - m[N - 1][f];
        double square_before = static_cast<double>(m[N - 1][SPEED]) * m[N - 1][SPEED];
        for (int i = 0; i < N; ++i) {
            const Record& r = m[i];
            const Record& after = m[i + 1 == N ? 0 : i + 1];
            for (int f = 0; f < 3; ++f) out_of[f] = std::int64_t{after[f]} - r[f];
            const double square = static_cast<double>(r[SPEED]) * r[SPEED];
            const double change = square - square_before;
            bool may = (r[SPEED] <= speed_low) | (r[SPEED] >= speed_high);
            may |= (change >= rise) | (-change >= fall);
            may |= (into[POSITION] > jump) | (-into[POSITION] > jump);
            for (int f = 0; f < 3; ++f) {
                // Above both neighbours: into it up, out of it down; or below both.
                may |= ((into[f] > spike[f]) & (-out_of[f] > spike[f])) | ((-into[f] > spike[f]) & (out_of[f] > spike[f]));
                into[f] = out_of[f];
            }
            square_before = square;
            if (may) loud.push_back(i);
        }
        return loud;
    }
};

}  // namespace

CheckLimits game_limits(int game) {
    CheckLimits limits;
    if (game == INDYCAR2) {
        limits.brake_g = 5.0;
        limits.accel_g = 1.5;
    } else if (game == NASCAR1 || game == NASCAR2) {
        limits.brake_g = 2.5;
        limits.accel_g = 1.0;
    }
    return limits;
}

std::vector<Finding> check_table(const MTRX& m, int N, const CheckLimits& limits, bool closed_lap) {
    N = std::clamp(N, 0, RECORDS);
    std::vector<Finding> out;
    if (N < 2) return out;
    // The coriolis threshold takes the median step of the whole lap: worked
    // out only once a record may be a coriolis spike, which it is not below
    // the floor (or the absolute threshold).
    std::optional<double> coriolis_spike;
    const auto coriolis_limit = [&] {
        if (!coriolis_spike) coriolis_spike = coriolis_threshold(m, N, limits, closed_lap);
        return *coriolis_spike;
    };
    const double least_spike[3] = {limits.spike_mph,
                                   limits.coriolis_spike ? *limits.coriolis_spike : limits.coriolis_spike_floor,
                                   limits.spike_ft};
    const QuietBounds quiet(limits, least_spike);
    for (const int i : quiet.loud_records(m, N)) {
        const bool has_before = closed_lap || i > 0;
        const bool has_after = closed_lap || i < N - 1;
        const int before = i == 0 ? N - 1 : i - 1, after = i + 1 == N ? 0 : i + 1;
        const double v = mph(m, i);

        if (m[i][SPEED] <= 0) add(out, FindingKind::SPEED_NOT_POSITIVE, Severity::ERROR, i, SPEED, -1, v, 0);
        if (v > limits.top_mph) add(out, FindingKind::SPEED_TOO_HIGH, Severity::WARNING, i, SPEED, -1, v, limits.top_mph);
        if (has_before && m[i][SPEED] > 0 && m[before][SPEED] > 0) {
            const double g = acceleration_g(mph(m, before), v);
            if (limits.brake_g && -g > *limits.brake_g)
                add(out, FindingKind::BRAKING, Severity::WARNING, i, SPEED, before, -g, *limits.brake_g);
            if (limits.accel_g && g > *limits.accel_g)
                add(out, FindingKind::ACCELERATING, Severity::WARNING, i, SPEED, before, g, *limits.accel_g);
        }
        if (has_before && has_after) {
            for (int f = 0; f < 3; ++f) {
                const std::int64_t up_raw = std::int64_t{m[i][f]} - m[before][f];
                const std::int64_t down_raw = std::int64_t{m[i][f]} - m[after][f];
                if ((up_raw > 0) != (down_raw > 0) || up_raw == 0 || down_raw == 0) continue;
                const double up = up_raw * FACTOR[f], down = down_raw * FACTOR[f];
                const double departure = up > 0 ? std::min(up, down) : std::max(up, down);
                // Every threshold is at least the least one.
                if (!(std::fabs(departure) > least_spike[f])) continue;
                double threshold = f == CORIOLIS ? coriolis_limit() : least_spike[f];
                // A smooth apex of the coriolis curve departs from its
                // neighbours by less than they step from theirs; a spike by more.
                if (f == CORIOLIS && !limits.coriolis_spike)
                    threshold = std::max(threshold, outer_step(m, N, i, closed_lap));
                if (std::fabs(departure) > threshold)
                    add(out, FindingKind::SPIKE, Severity::WARNING, i, f, before, departure, threshold);
            }
        }
        if (has_before) {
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
    if (count < 0) {
        whole(FindingKind::NO_COUNT_FIELD, Severity::ERROR, static_cast<double>(bytes.size()), 0);
        return out;
    }
    const long long held = static_cast<long long>((bytes.size() - 4) / 12);
    const bool in_range = count >= MIN_RECORDS && count <= RECORDS;
    if (!in_range) whole(FindingKind::COUNT_OUT_OF_RANGE, Severity::ERROR, static_cast<double>(count), 0);
    if (in_range && count > held)
        whole(FindingKind::SHORTER_THAN_COUNT, Severity::ERROR, static_cast<double>(held), static_cast<double>(count));
    const long long records = in_range ? std::min(count, held) : held;
    const long long trailing = static_cast<long long>(bytes.size()) - 4 - 12 * records;
    if (trailing > 0)
        whole(FindingKind::TRAILING_BYTES, Severity::WARNING, static_cast<double>(trailing), static_cast<double>(records));
    if (race_count && count != *race_count)
        whole(FindingKind::COUNT_NOT_RACE, Severity::ERROR, static_cast<double>(count), static_cast<double>(*race_count));
    return out;
}

std::string finding_text(const Finding& f) {
    static const char* const quantity[3] = {"speed", "coriolis", "position"};
    static const char* const unit[3] = {" mph", "", " ft"};
    const int from = f.from + 1;
    const long long whole = static_cast<long long>(f.value);
    const long long other = static_cast<long long>(f.limit);
    switch (f.kind) {
    case FindingKind::NO_COUNT_FIELD:
        return format("no count field: the file has %lld bytes", whole);
    case FindingKind::COUNT_OUT_OF_RANGE:
        return format("count field %lld, outside 10 to 2420", whole);
    case FindingKind::SHORTER_THAN_COUNT:
        return format("holds %lld records, fewer than its count field %lld", whole, other);
    case FindingKind::TRAILING_BYTES:
        return format("%lld bytes after its %lld records", whole, other);
    case FindingKind::COUNT_NOT_RACE:
        return format("count field %lld, race.lp's is %lld", whole, other);
    case FindingKind::SPEED_NOT_POSITIVE:
        return "speed " + shown(f.value) + " mph, not above 0";
    case FindingKind::SPEED_TOO_HIGH:
        return "speed " + shown(f.value) + " mph, over " + limit_text(f.limit) + " mph";
    case FindingKind::BRAKING:
        return format("braking %.1f g from record %d, over %s g", f.value, from, limit_text(f.limit).c_str());
    case FindingKind::ACCELERATING:
        return format("accelerating %.1f g from record %d, over %s g", f.value, from, limit_text(f.limit).c_str());
    case FindingKind::SPIKE:
        return std::string(quantity[f.field]) + " spike " + shown(std::fabs(f.value)) + unit[f.field] +
               (f.value > 0 ? " above" : " below") + " both neighbours";
    case FindingKind::LATERAL_JUMP:
        return format("position jumps %s ft from record %d, over %s ft", shown(f.value).c_str(), from,
                      limit_text(f.limit).c_str());
    }
    return "";
}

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
