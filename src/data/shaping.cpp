#include "data/shaping.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/lap.h"
#include "data/lap_stats.h"
#include "data/plausibility.h"

namespace {

constexpr double METRES = 3.325;  // one record spacing
constexpr double G = 9.80665;     // m/s^2
constexpr double MS_PER_RAW = SPEED_FACTOR * 1.6093 / 3.6;

// The fastest raw speed that can reach (or leave) a neighbour at raw speed
// `neighbour` within limit_g over one record spacing.
double reachable_raw(std::int32_t neighbour, double limit_g) {
    const double v = neighbour * MS_PER_RAW;
    return std::sqrt(v * v + 2 * limit_g * G * METRES) / MS_PER_RAW;
}

// Speed `raw` against its neighbour: lowered, if the pair breaks the limit,
// to the largest whole value the check passes. `objects` says whether the
// check objects to a value.
template <typename Objects>
std::int32_t lowered(std::int32_t raw, std::int32_t neighbour, double limit_g, Objects objects) {
    if (raw <= 0 || neighbour <= 0 || !objects(raw)) return raw;
    const double bound = std::trunc(reachable_raw(neighbour, limit_g));
    std::int32_t v = bound < raw ? static_cast<std::int32_t>(bound) : raw;
    while (v > 1 && objects(v)) --v;
    return v;
}

}  // namespace

std::vector<double> feather_weights(int length) {
    std::vector<double> w(static_cast<std::size_t>(std::max(length, 0)), 1.0);
    const int F = std::min(20, length / 4);
    for (int k = 0; k < length; ++k) {
        if (k < F) w[k] = (1 - std::cos(std::numbers::pi * (k + 1) / (F + 1))) / 2;
        else if (k >= length - F) w[k] = (1 - std::cos(std::numbers::pi * (length - k) / (F + 1))) / 2;
    }
    return w;
}

std::vector<std::int32_t> scaled_values(const MTRX& m, int, int f, int first, int last, double percent) {
    const std::vector<double> w = feather_weights(last - first + 1);
    std::vector<std::int32_t> out;
    out.reserve(w.size());
    for (int r = first; r <= last; ++r) out.push_back(CEIL(m[r][f] * (1 + (percent / 100) * w[r - first])));
    return out;
}

std::vector<std::int32_t> smoothed_values(const MTRX& m, int N, int f, int first, int last, int radius) {
    const std::vector<double> w = feather_weights(last - first + 1);
    const double weights = static_cast<double>(radius + 1) * (radius + 1);
    std::vector<std::int32_t> out;
    out.reserve(w.size());
    for (int r = first; r <= last; ++r) {
        double sum = 0;
        for (int j = -radius; j <= radius; ++j) sum += (radius + 1 - std::abs(j)) * static_cast<double>(m[lap_index(r + j, N)][f]);
        const double mean = sum / weights;
        const double raw = m[r][f];
        out.push_back(CEIL(raw + w[r - first] * (mean - raw)));
    }
    return out;
}

FeasibleSpeeds feasible_speeds(const MTRX& m, int N, int first, int last, double brake_g, double accel_g) {
    // The speeds of the whole lap, so that neighbours outside the range read
    // as they stand; only the range's are written back.
    std::vector<std::int32_t> v(static_cast<std::size_t>(N));
    for (int i = 0; i < N; ++i) v[i] = m[i][SPEED];
    const bool closed = first == 0 && last == N - 1;
    const auto at = [&](int i) -> std::int32_t& { return v[static_cast<std::size_t>(lap_index(i, N))]; };
    const auto brakes = [&](std::int32_t next) {
        return [=](std::int32_t s) { return -acceleration_g(s, next) > brake_g; };
    };
    const auto accelerates = [&](std::int32_t before) {
        return [=](std::int32_t s) { return acceleration_g(before, s) > accel_g; };
    };
    bool changed = N >= 2;
    while (changed) {
        changed = false;
        for (int r = last; r >= first; --r) {
            const std::int32_t next = at(r + 1);
            const std::int32_t s = lowered(at(r), next, brake_g, brakes(next));
            changed |= s != at(r);
            at(r) = s;
        }
        for (int r = first; r <= last; ++r) {
            const std::int32_t before = at(r - 1);
            const std::int32_t s = lowered(at(r), before, accel_g, accelerates(before));
            changed |= s != at(r);
            at(r) = s;
        }
        if (!closed) break;
    }

    FeasibleSpeeds out;
    for (int r = first; r <= last; ++r) {
        out.values.push_back(v[r]);
        out.lowered += v[r] != m[r][SPEED];
    }
    if (!closed && N >= 2) {
        const auto warning = [&](FindingKind kind, int from, int to, double g, double limit) {
            if (at(from) <= 0 || at(to) <= 0 || g <= limit) return;
            out.outside_warning = "Record " + std::to_string(lap_index(to, N) + 1) + ": " +
                                  finding_text(Finding{kind, Severity::WARNING, lap_index(to, N), SPEED,
                                                       lap_index(from, N), g, limit});
        };
        warning(FindingKind::BRAKING, first - 1, first, -acceleration_g(at(first - 1), at(first)), brake_g);
        if (!out.outside_warning)
            warning(FindingKind::ACCELERATING, last, last + 1, acceleration_g(at(last), at(last + 1)), accel_g);
    }
    return out;
}

std::vector<double> record_times(const MTRX& m, int N) {
    N = std::clamp(N, 0, RECORDS);
    std::vector<double> t(static_cast<std::size_t>(N), 0.0);
    for (int r = 1; r < N; ++r) t[r] = panel_pair_time(m, r - 1);
    return t;
}

std::vector<double> time_deltas(const MTRX& current, const MTRX& reference, int N) {
    const std::vector<double> a = record_times(current, N), b = record_times(reference, N);
    std::vector<double> out(a.size());
    // Two running sums, so that the last delta is exactly the difference of
    // the lap times the panel shows.
    double sum_a = 0, sum_b = 0;
    for (std::size_t q = 0; q < a.size(); ++q) {
        sum_a += a[q];
        sum_b += b[q];
        out[q] = sum_a - sum_b;
    }
    return out;
}

std::vector<Corner> find_corners(const MTRX& m, int N, double prominence_percent) {
    N = std::clamp(N, 0, RECORDS);
    std::vector<Corner> out;
    if (N < 3) return out;
    const auto v = [&](int i) { return m[lap_index(i, N)][SPEED]; };
    // A run of equal speeds begins where the speed differs from the one
    // before; a lap of one speed throughout has no dip.
    int start = 0;
    while (start < N && v(start) == v(start - 1)) ++start;
    if (start == N) return out;

    std::vector<int> apexes;
    for (int s = start; s < start + N;) {
        int e = s;
        while (e + 1 < start + N && v(e + 1) == v(s)) ++e;
        const std::int32_t low = v(s);
        if (v(s - 1) > low && v(e + 1) > low) {
            // The highest speed on each side before the curve dips below
            // this one, or all around the lap.
            const int others = N - (e - s + 1);
            std::int32_t left = low, right = low;
            for (int j = 1; j <= others && v(s - j) >= low; ++j) left = std::max(left, v(s - j));
            for (int j = 1; j <= others && v(e + j) >= low; ++j) right = std::max(right, v(e + j));
            const double lower = std::min(left, right);
            if ((lower - low) * 100 >= prominence_percent * lower) apexes.push_back(lap_index(s + (e - s) / 2, N));
        }
        s = e + 1;
    }
    std::sort(apexes.begin(), apexes.end());
    if (apexes.empty()) return out;

    const std::vector<double> t = record_times(m, N);
    const auto corner = [&](int first, int last, int apex, int peak) {
        Corner c{first, last, apex, v(apex) * SPEED_FACTOR, v(peak) * SPEED_FACTOR, 0, 0};
        const int length = corner_length(c, N);
        for (int k = 1; k < length; ++k) {
            const std::int32_t a = v(first + k - 1), b = v(first + k);
            if (a > 0 && b > 0) c.braking_g = std::max(c.braking_g, -acceleration_g(a, b));
            c.time_s += t[lap_index(first + k, N)];
        }
        return c;
    };
    const int K = static_cast<int>(apexes.size());
    if (K == 1) {
        const int apex = apexes[0];
        int fastest = lap_index(apex + 1, N);
        for (int j = 2; j <= N; ++j)
            if (v(apex + j) > v(fastest)) fastest = lap_index(apex + j, N);
        out.push_back(corner(lap_index(fastest + 1, N), fastest, apex, fastest));
        return out;
    }
    // The peaks between each apex and the next: the earliest fastest record
    // ends the one corner, the latest begins the next.
    std::vector<int> exit(K), entry(K);
    for (int i = 0; i < K; ++i) {
        const int a = apexes[i];
        const int span = lap_index(apexes[(i + 1) % K] - a, N);
        int earliest = lap_index(a + 1, N), latest = earliest;
        for (int j = 2; j < span; ++j) {
            const int q = lap_index(a + j, N);
            if (v(q) > v(earliest)) earliest = latest = q;
            else if (v(q) == v(earliest)) latest = q;
        }
        exit[i] = earliest;
        entry[(i + 1) % K] = latest;
    }
    for (int i = 0; i < K; ++i) out.push_back(corner(entry[i], exit[i], apexes[i], entry[i]));
    return out;
}
