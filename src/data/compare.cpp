/*
 * Scans two tables one quantity at a time and gathers neighbouring differing records into runs,
 * each with its extremes and its peak. An equal record or the end of the scan closes a run. On a
 * closed lap the last and first runs of a quantity may then be joined, and at the end the runs of
 * all quantities are sorted together.
 */
#include "data/compare.h"

#include <algorithm>

namespace {

std::int64_t magnitude(std::int64_t d) { return d < 0 ? -d : d; }

// Folds the difference d of record i into the run.
void extend(DifferenceRun& run, int i, std::int64_t d, std::int64_t& peak_size) {
    if (run.length == 0) {
        run.first = i;
        run.least = run.most = d;
        run.peak = i;
        peak_size = magnitude(d);
    } else {
        run.least = std::min(run.least, d);
        run.most = std::max(run.most, d);
        if (magnitude(d) > peak_size) {
            run.peak = i;
            peak_size = magnitude(d);
        }
    }
    ++run.length;
}

}  // namespace

Comparison compare_tables(const MTRX& a, const MTRX& b, int N, bool closed_lap) {
    N = std::clamp(N, 0, RECORDS);
    Comparison c;
    for (int f = 0; f < 3; ++f) {
        const std::size_t from = c.runs.size();
        DifferenceRun run;
        run.field = f;
        std::int64_t peak_size = 0;
        for (int i = 0; i < N; ++i) {
            const std::int64_t d = std::int64_t{b[i][f]} - a[i][f];
            if (d != 0) {
                extend(run, i, d, peak_size);
                ++c.differing_by_field[f];
                continue;
            }
            if (run.length > 0) c.runs.push_back(run);
            run = DifferenceRun{};
            run.field = f;
        }
        if (run.length > 0) c.runs.push_back(run);
        // The run that ends the lap goes on into the run that starts it.
        const std::size_t count = c.runs.size() - from;
        // Two runs are needed, or a run covering the whole lap would be joined to itself. With N =
        // 10, runs over 8-9 and 0-1 become one with first 8 and length 4, whose last record is (8
        // + 4 - 1) % 10 = 1.
        if (closed_lap && count >= 2 && c.runs[from].first == 0 && c.runs.back().last(N) == N - 1) {
            DifferenceRun& tail = c.runs.back();
            const DifferenceRun& head = c.runs[from];
            tail.least = std::min(tail.least, head.least);
            tail.most = std::max(tail.most, head.most);
            const std::int64_t tail_peak = std::int64_t{b[tail.peak][f]} - a[tail.peak][f];
            const std::int64_t head_peak = std::int64_t{b[head.peak][f]} - a[head.peak][f];
            // On a tie the tail keeps its peak, as its records come first in the joined run.
            if (magnitude(head_peak) > magnitude(tail_peak)) tail.peak = head.peak;
            tail.length += head.length;
            // Must come last: erasing invalidates both head and tail.
            c.runs.erase(c.runs.begin() + static_cast<std::ptrdiff_t>(from));
        }
    }
    for (int i = 0; i < N; ++i)
        if (a[i] != b[i]) ++c.differing;
    // Runs were added quantity by quantity, so a stable sort keeps that order among runs with the
    // same first record.
    std::stable_sort(c.runs.begin(), c.runs.end(),
                     [](const DifferenceRun& x, const DifferenceRun& y) { return x.first < y.first; });
    return c;
}
