#include "data/lap_stats.h"

#include <algorithm>

namespace {

constexpr double METRES = 3.325;  // one record spacing
constexpr double KMH_PER_MPH = 1.6093;
constexpr double KMH_PER_MS = 3.6;
constexpr double KMH_PER_MS_2 = 7.2;  // two speeds summed for their mean

int clamp_count(int N) { return std::clamp(N, 0, RECORDS); }

double mph(const MTRX& m, int i) { return m[i][SPEED] * SPEED_FACTOR; }

double average_of(int N, double lap) {
    if (lap == 0) return 0;
    return N * METRES * KMH_PER_MS / (lap * KMH_PER_MPH);
}

}  // namespace

// The time of one record spacing at the mean speed of records a and a + 1.
// A standing record, or two speeds that cancel, take no time rather than
// an infinite one.
double panel_pair_time(const MTRX& m, int a) {
    if (a < 0 || a + 1 >= RECORDS) return 0;
    const double s1 = mph(m, a);
    const double s2 = mph(m, a + 1);
    if (s1 == 0 || s2 == 0 || s1 + s2 == 0) return 0;
    return METRES / ((s1 + s2) * KMH_PER_MPH / KMH_PER_MS_2);
}

PanelStats panel_stats(const MTRX& m, int N) {
    N = clamp_count(N);
    PanelStats r;
    for (int i = 0; i + 1 < N; ++i) {
        const double s1 = mph(m, i);
        if (s1 > r.top) r.top = s1;
        r.lap += panel_pair_time(m, i);
    }
    r.average = average_of(N, r.lap);
    return r;
}

ExportStats export_stats(const MTRX& m, int N) {
    N = clamp_count(N);
    ExportStats r;
    for (int i = 0; i < N; ++i) {
        const float s = to_single(m[i][SPEED], SPEED_FACTOR);
        if (s > r.top) r.top = s;
        // A standing record adds no time instead of dividing by zero.
        if (s != 0) r.lap = static_cast<float>(r.lap + METRES / (s * KMH_PER_MPH / KMH_PER_MS));
    }
    r.average = average_of(N, r.lap);
    return r;
}

double animation_pair_time(const MTRX& m, int a, int N) {
    // Records from N on read as zeros, and a pair with a zero has no time.
    if (a < 0 || a + 1 >= std::min(N, RECORDS)) return 0;
    const float s1 = to_single(m[a][SPEED], SPEED_FACTOR);
    const float s2 = to_single(m[a + 1][SPEED], SPEED_FACTOR);
    const float sum = s1 + s2;
    // Speeds of opposite sign that cancel would make the time infinite.
    if (s1 == 0 || s2 == 0 || sum == 0) return 0;
    return METRES / (sum * KMH_PER_MPH / KMH_PER_MS_2);
}

float animation_lap_time(const MTRX& m, int N) {
    N = clamp_count(N);
    float lap = 0;
    for (int a = 0; a + 1 < N; ++a) lap = static_cast<float>(lap + animation_pair_time(m, a, N));
    return lap;
}
