#include "data/shaping.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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

std::vector<std::int32_t> scaled_values(const MTRX& m, int N, int f, int first, int last, double percent) {
    const std::vector<double> w = feather_weights(last - first + 1);
    std::vector<std::int32_t> out;
    out.reserve(w.size());
    for (int r = first; r <= last; ++r)
        out.push_back(CEIL(m[lap_index(r, N)][f] * (1 + (percent / 100) * w[r - first])));
    return out;
}

std::vector<std::int32_t> smoothed_values(const MTRX& m, int N, int f, int first, int last, int radius) {
    const std::vector<double> w = feather_weights(last - first + 1);
    const int L = last - first + 1, R = radius;
    // The triangular weights R + 1 - |j| are two boxes of R + 1 records one
    // after the other, so each weighted sum comes from running sums of the
    // old values around the range: P[k] sums e[0..k-1], Q[k] sums P[0..k-1].
    // The sums are whole numbers far below 2^53, so they are exactly what
    // adding the products in double one by one gives.
    std::vector<std::int64_t> P(static_cast<std::size_t>(L + 2 * R + 1), 0), Q(P.size() + 1, 0);
    for (int k = 0; k < L + 2 * R; ++k) P[k + 1] = P[k] + m[lap_index(first - R + k, N)][f];
    for (std::size_t k = 0; k < P.size(); ++k) Q[k + 1] = Q[k] + P[k];
    const double weights = static_cast<double>(R + 1) * (R + 1);
    std::vector<std::int32_t> out;
    out.reserve(w.size());
    for (int k = 0; k < L; ++k) {
        const int c = k + R;  // the record's place among the values around the range
        const std::int64_t sum = (Q[c + R + 2] - Q[c + 1]) - (Q[c + 1] - Q[c - R]);
        const double mean = static_cast<double>(sum) / weights;
        const double raw = m[lap_index(first + k, N)][f];
        out.push_back(CEIL(raw + w[k] * (mean - raw)));
    }
    return out;
}

FeasibleSpeeds feasible_speeds(const MTRX& m, int N, int first, int last, double brake_g, double accel_g) {
    FeasibleSpeeds out;
    if (N < 2) return out;
    // The speeds of the whole lap, so that neighbours outside the range read
    // as they stand; only the range's are given back.
    std::vector<std::int32_t> v(static_cast<std::size_t>(N));
    for (int i = 0; i < N; ++i) v[i] = m[i][SPEED];
    const int L = last - first + 1;
    const bool closed = L >= N;
    const int A = lap_index(first, N), B = lap_index(last, N);
    const auto next = [N](int i) { return i + 1 == N ? 0 : i + 1; };
    const auto before = [N](int i) { return i == 0 ? N - 1 : i - 1; };
    for (bool changed = true; changed;) {
        changed = false;
        for (int k = 0, i = B; k < L; ++k, i = before(i)) {
            const std::int32_t after = v[next(i)];
            const std::int32_t s = lowered(v[i], after, brake_g, [=](std::int32_t x) { return -acceleration_g(x, after) > brake_g; });
            changed |= s != v[i];
            v[i] = s;
        }
        for (int k = 0, i = A; k < L; ++k, i = next(i)) {
            const std::int32_t from = v[before(i)];
            const std::int32_t s = lowered(v[i], from, accel_g, [=](std::int32_t x) { return acceleration_g(from, x) > accel_g; });
            changed |= s != v[i];
            v[i] = s;
        }
        changed &= closed;
    }

    for (int k = 0, i = A; k < L; ++k, i = next(i)) {
        out.values.push_back(v[i]);
        out.lowered += v[i] != m[i][SPEED];
    }
    if (!closed) {
        const auto outside = [&](FindingKind kind, int from, int to, double g, double limit) {
            if (v[from] > 0 && v[to] > 0 && g > limit)
                out.outside.push_back(Finding{kind, Severity::WARNING, to, SPEED, from, g, limit});
        };
        outside(FindingKind::BRAKING, before(A), A, -acceleration_g(v[before(A)], v[A]), brake_g);
        outside(FindingKind::ACCELERATING, B, next(B), acceleration_g(v[B], v[next(B)]), accel_g);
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
    // The speeds three times round, so that a walk from any record of the
    // middle lap a whole lap either way stays inside: v(i) for i from -N to 2N - 1.
    std::vector<std::int32_t> laps(static_cast<std::size_t>(3 * N));
    for (int i = 0; i < N; ++i) laps[i] = laps[i + N] = laps[i + 2 * N] = m[i][SPEED];
    const std::int32_t* const middle = laps.data() + N;
    const auto v = [middle](int i) { return middle[i]; };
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
        const int first = lap_index(s, N), last = lap_index(e, N);
        if (v(first - 1) > low && v(last + 1) > low) {
            // The highest speed on each side before the curve dips below
            // this one, or all around the lap; a side is walked only as far
            // as it takes to know whether its peak is high enough, for the
            // dip is a corner when the peaks of both sides are.
            const auto deep_below = [&](std::int32_t peak) {
                const double high = peak;
                return (high - low) * 100 >= prominence_percent * high;
            };
            const int others = N - (e - s + 1);
            const auto peak_of_side = [&](int from, int step) {
                std::int32_t peak = low;
                for (int j = 1; j <= others && v(from + step * j) >= low && !deep_below(peak); ++j)
                    peak = std::max(peak, v(from + step * j));
                return peak;
            };
            if (deep_below(peak_of_side(first, -1)) && deep_below(peak_of_side(last, 1)))
                apexes.push_back(lap_index(s + (e - s) / 2, N));
        }
        s = e + 1;
    }
    std::sort(apexes.begin(), apexes.end());
    if (apexes.empty()) return out;

    const std::vector<double> t = record_times(m, N);
    const auto corner = [&](int first, int last, int apex, int peak) {
        Corner c{first, last, apex, v(apex) * SPEED_FACTOR, v(peak) * SPEED_FACTOR, 0, 0};
        const int length = corner_length(c, N);
        for (int k = 1, q = first + 1; k < length; ++k, ++q) {
            const std::int32_t a = v(q - 1), b = v(q);
            if (a > 0 && b > 0) c.braking_g = std::max(c.braking_g, -acceleration_g(a, b));
            c.time_s += t[q < N ? q : q - N];
        }
        return c;
    };
    const int K = static_cast<int>(apexes.size());
    if (K == 1) {
        const int apex = apexes[0];
        int fastest = apex + 1;
        for (int q = apex + 2; q <= apex + N; ++q)
            if (v(q) > v(fastest)) fastest = q;
        fastest = lap_index(fastest, N);
        out.push_back(corner(lap_index(fastest + 1, N), fastest, apex, fastest));
        return out;
    }
    // The peaks between each apex and the next: the earliest fastest record
    // ends the one corner, the latest begins the next.
    std::vector<int> exit(K), entry(K);
    for (int i = 0; i < K; ++i) {
        const int a = apexes[i];
        const int span = lap_index(apexes[(i + 1) % K] - a, N);
        int earliest = a + 1, latest = earliest;
        for (int q = a + 2; q < a + span; ++q) {
            if (v(q) > v(earliest)) earliest = latest = q;
            else if (v(q) == v(earliest)) latest = q;
        }
        exit[i] = lap_index(earliest, N);
        entry[(i + 1) % K] = lap_index(latest, N);
    }
    for (int i = 0; i < K; ++i) out.push_back(corner(entry[i], exit[i], apexes[i], entry[i]));
    return out;
}

namespace {

std::string printed(const char* pattern, auto... values) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

constexpr double SHOWN_SECONDS = 9999.995;  // from here on ">9999.99"

}  // namespace

std::string seconds_text(double s) {
    if (std::fabs(s) >= SHOWN_SECONDS) return ">9999.99";
    const std::string text = printed("%.2f", s);
    return text == "-0.00" ? "0.00" : text;
}

std::string signed_seconds_text(double s) {
    if (std::fabs(s) >= SHOWN_SECONDS) return ">9999.99";
    const std::string text = printed("%+.2f", s);
    return text == "-0.00" ? "+0.00" : text;
}

std::string scale_news(int field, double percent, int A, int B, double lap_before, double lap_after) {
    static const char* const words[3] = {"Speed", "Coriolis", "Position"};
    return printed("%s %+.1f %% over %d-%d: lap %s -> %s s.", words[field], percent, A, B,
                   seconds_text(lap_before).c_str(), seconds_text(lap_after).c_str());
}

std::string smooth_news(int radius, int A, int B, double lap_before, double lap_after) {
    return printed("Smoothed R%d over %d-%d: lap %s -> %s s.", radius, A, B, seconds_text(lap_before).c_str(),
                   seconds_text(lap_after).c_str());
}

std::string feasible_news(int A, int B, int lowered, double lap_before, double lap_after) {
    if (lowered == 0) return printed("Speed over %d-%d already feasible.", A, B);
    return printed("Speed feasible over %d-%d: %d lowered, lap %s s.", A, B, lowered,
                   signed_seconds_text(lap_after - lap_before).c_str());
}

std::string outside_warning_news(const Finding& f, int N) {
    const char* what = f.kind == FindingKind::BRAKING ? "braking" : "accelerating";
    const std::string g = f.value >= 1000 ? ">999.9" : printed("%.1f", f.value);
    return printed("Left: %s %s g, records %d-%d, over %g g.", what, g.c_str(), lap_index(f.from, N) + 1,
                   lap_index(f.record, N) + 1, f.limit);
}

std::string corner_news(int K, double before, double after) {
    return printed("Corner %d: %s -> %s s.", K, seconds_text(before).c_str(), seconds_text(after).c_str());
}

std::string time_delta_news(double lap, double reference_lap, double delta_here) {
    return printed("Lap %s s, ref %s s: %s s; here %s s.", seconds_text(lap).c_str(), seconds_text(reference_lap).c_str(),
                   signed_seconds_text(lap - reference_lap).c_str(), signed_seconds_text(delta_here).c_str());
}
