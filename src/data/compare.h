#pragma once
// Where two racing lines differ: for each quantity, the runs of consecutive
// records in which the two tables hold different values.

#include <array>
#include <cstdint>
#include <vector>

#include "data/mtrx.h"

struct DifferenceRun {
    int field = SPEED;  // SPEED, CORIOLIS or POSITION
    int first = 0;      // index of the run's first record
    int length = 0;     // records in the run; it may go on past index N - 1 to index 0
    int peak = 0;       // index of the record whose difference is largest in size (the first of equals)
    // The smallest and the largest difference b - a in the run, raw.
    std::int64_t least = 0, most = 0;

    int last(int N) const { return (first + length - 1) % N; }
    bool across_lap_end(int N) const { return first + length > N; }
};

struct Comparison {
    // By first record, then by quantity.
    std::vector<DifferenceRun> runs;
    // Records in which each quantity differs, and in which any does.
    std::array<int, 3> differing_by_field{};
    int differing = 0;
    bool same() const { return differing == 0; }
};

// Compares the first N records of a and b. On a closed lap record N is
// followed by record 1, so a run that reaches the lap end and one that
// starts the lap are one run across the lap end; `closed_lap` false keeps
// them apart (two lines of different lengths, compared over the shorter).
Comparison compare_tables(const MTRX& a, const MTRX& b, int N, bool closed_lap = true);
