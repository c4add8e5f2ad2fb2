#pragma once
// Shaping a racing line toward a goal: a range scaled or smoothed with
// feathered edges, its speeds brought within the car's braking and
// accelerating, the corners of the lap, and the time each record takes.
// The editor's keys and tarvik-lp share these rules, so both give the same
// bytes. Ranges are record indices first..last (0 to N - 1, first <= last);
// a range over the lap's end (a corner's) has its last passing N - 1, its
// indices read round the lap.

#include <cstdint>
#include <string>
#include <vector>

#include "data/mtrx.h"
#include "data/plausibility.h"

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
    // The warnings the range cannot mend because they depend on a record
    // outside it: braking into its first record, accelerating out of its last.
    std::vector<Finding> outside;
};
// The range's speeds lowered, each as little as it takes, until no pair in
// it brakes beyond brake_g or accelerates beyond accel_g (in g, as the
// plausibility check measures them). A range of the whole lap is closed:
// the pair of its last and first records counts too.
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

// Seconds as the shaping news shows them: two decimals, a magnitude that
// would show as 10000.00 or more as ">9999.99"; signed_seconds_text with
// its sign ("+0.19").
std::string seconds_text(double s);
std::string signed_seconds_text(double s);

// The news of each rule, at most 61 characters (records A and B from 1):
// "Speed +2.0 % over 412-530: lap 43.71 -> 43.52 s."
std::string scale_news(int field, double percent, int A, int B, double lap_before, double lap_after);
// "Smoothed R4 over 1-60: lap 43.71 -> 43.70 s."
std::string smooth_news(int radius, int A, int B, double lap_before, double lap_after);
// "Speed feasible over 412-530: 7 lowered, lap +0.19 s." or
// "Speed over 412-530 already feasible."
std::string feasible_news(int A, int B, int lowered, double lap_before, double lap_after);
// "Left: braking 6.2 g, records 411-412, over 2.5 g."
std::string outside_warning_news(const Finding& f, int N);
// "Corner 3: 11.89 -> 11.68 s."
std::string corner_news(int K, double before, double after);
// "Lap 43.71 s, ref 44.02 s: -0.31 s; here -0.12 s."
std::string time_delta_news(double lap, double reference_lap, double delta_here);
