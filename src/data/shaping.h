#pragma once
// Shaping a racing line toward a goal: a range scaled or smoothed with
// feathered edges, its speeds brought within the car's braking and
// accelerating, the corners of the lap, and the time each record takes.
// The editor's keys and tarvik-lp share these rules, so both give the same
// bytes. Ranges are record indices first..last (0 to N - 1, first <= last).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/mtrx.h"

// The weight of each record of a range of `length` records: 1 inside, rising
// and falling along a half cosine over the first and last min(20, length / 4)
// records, so that a change fades in and out instead of leaving a step.
std::vector<double> feather_weights(int length);

// New raw values of field f over first..last: each scaled by `percent`
// (-50 to 50) at its feather weight.
std::vector<std::int32_t> scaled_values(const MTRX& m, int N, int f, int first, int last, double percent);

// New raw values of field f over first..last: each drawn toward the
// triangular mean of the `radius` records on each side (around the lap), at
// its feather weight, all from the old values.
std::vector<std::int32_t> smoothed_values(const MTRX& m, int N, int f, int first, int last, int radius);

struct FeasibleSpeeds {
    std::vector<std::int32_t> values;  // the new speeds over first..last
    int lowered = 0;                   // records whose speed went down
    // A warning the range cannot mend because it depends on a record outside
    // it: braking into the range's first record, accelerating out of its last.
    std::optional<std::string> outside_warning;
};
// The range's speeds lowered, each as little as it takes, until no pair in
// it brakes beyond brake_g or accelerates beyond accel_g (in g, as the
// plausibility check measures them). The whole lap (0..N-1) is closed: the
// pair of its last and first records counts too.
FeasibleSpeeds feasible_speeds(const MTRX& m, int N, int first, int last, double brake_g, double accel_g);

// The seconds of each record: 0 for record 0, for the others the status
// panel's time of the pair that ends at it. They sum to the panel's lap time.
std::vector<double> record_times(const MTRX& m, int N);

// The time delta at each record: the running sum of current minus reference
// record times. Its last value is the difference of the two lap times.
std::vector<double> time_deltas(const MTRX& current, const MTRX& reference, int N);

struct Corner {
    int first, last, apex;  // record indices 0..N-1; first > last where it runs over the lap's end
    double apex_mph, entry_mph, braking_g, time_s;
};
// The dips of the speed curve of at least prominence_percent of the lower of
// their two side peaks, in increasing apex record, each from the peak before
// it to the peak after it.
std::vector<Corner> find_corners(const MTRX& m, int N, double prominence_percent = 3.0);

// The records a corner covers, counted around the lap.
inline int corner_length(const Corner& c, int N) {
    return c.last >= c.first ? c.last - c.first + 1 : c.last + N - c.first + 1;
}
