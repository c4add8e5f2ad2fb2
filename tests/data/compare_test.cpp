// The comparison of two racing lines: runs of differing records per
// quantity, their smallest and largest differences and their peak.

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "data/compare.h"

namespace {

constexpr int N = 20;

// Raw values in the order speed, coriolis, position, a different one in each record. Records from
// N on are not filled here.
std::unique_ptr<MTRX> base() {
    auto m = new_table();
    for (int i = 0; i < N; ++i) (*m)[i] = {100000 + 50 * i, 1000 - 100 * i, -5000 + 300 * i};
    return m;
}

// Holds what the tests expect of a DifferenceRun, in a type whose defaulted == compares whole runs
// at once. The differences are 64-bit because two 32-bit values can lie further apart than 32 bits
// hold.
struct Span {
    int field, first, length, peak;
    std::int64_t least, most;
    bool operator==(const Span&) const = default;
};

std::vector<Span> spans_of(const Comparison& c) {
    std::vector<Span> out;
    for (const DifferenceRun& r : c.runs) out.push_back({r.field, r.first, r.length, r.peak, r.least, r.most});
    return out;
}

TEST(Compare, RunsOfDifferingRecords) {
    const struct {
        const char* what;
        std::function<void(MTRX&)> edit;
        std::vector<Span> runs;
        std::array<int, 3> by_field;
        int differing;
    } cases[] = {
        {"identical", [](MTRX&) {}, {}, {0, 0, 0}, 0},
        {"one record, one quantity", [](MTRX& b) { b[7][SPEED] += 588; }, {{SPEED, 7, 1, 7, 588, 588}}, {1, 0, 0}, 1},
        {"a run: smallest, largest and the peak by size",
         [](MTRX& b) {
             b[3][POSITION] += 10;
             // The peak goes by size without sign: 40 at record 4 beats 25 at record 5, though 25
             // is the largest signed difference.
             b[4][POSITION] -= 40;
             b[5][POSITION] += 25;
         },
         {{POSITION, 3, 3, 4, -40, 25}},
         {0, 0, 3},
         3},
        {"two runs of one quantity and one of another, by first record",
         [](MTRX& b) {
             // The base value here is 1000 - 100 * 12 = -200, so writing 0 gives a difference (b
             // minus a) of +200.
             b[12][CORIOLIS] = 0;
             b[2][CORIOLIS] += 1;
             b[2][SPEED] -= 1;
         },
         {{SPEED, 2, 1, 2, -1, -1}, {CORIOLIS, 2, 1, 2, 1, 1}, {CORIOLIS, 12, 1, 12, 200, 200}},
         {1, 2, 0},
         2},
        {"a run across the lap end is one run",
         [](MTRX& b) {
             // The run starts at 17 and goes on through 19 to 0 and 1, so its length is 5 and its
             // peak is record 0 with -9.
             for (int i : {17, 18, 19, 0, 1}) b[i][SPEED] += i == 0 ? -9 : 3;
         },
         {{SPEED, 17, 5, 0, -9, 3}},
         {5, 0, 0},
         5},
        {"the whole lap is one run",
         [](MTRX& b) {
             // The differences repeat 1, 2, 3, so records 2, 5, 8 and so on tie at 3 and the first
             // of them is the peak.
             for (int i = 0; i < N; ++i) b[i][POSITION] += 1 + i % 3;
         },
         {{POSITION, 0, N, 2, 1, 3}},
         {0, 0, N},
         N},
        {"differences beyond the 32-bit range",
         [](MTRX& b) {
             // The base speeds are 100450 and 100500, so the differences are 2147383197 and
             // -2147584148. The second does not fit in 32 bits and is the peak.
             b[9][SPEED] = std::numeric_limits<std::int32_t>::max();
             b[10][SPEED] = std::numeric_limits<std::int32_t>::min();
         },
         {{SPEED, 9, 2, 10, std::int64_t{-2147483648LL} - (100000 + 500), 2147483647LL - (100000 + 450)}},
         {2, 0, 0},
         2},
        {"records beyond N are not compared", [](MTRX& b) { b[N][SPEED] = 1; }, {}, {0, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto a = base(), b = base();
        c.edit(*b);
        const Comparison r = compare_tables(*a, *b, N);
        EXPECT_EQ(spans_of(r), c.runs);
        EXPECT_EQ(r.differing_by_field, c.by_field);
        EXPECT_EQ(r.differing, c.differing);
        EXPECT_EQ(r.same(), c.differing == 0);
    }
}

TEST(Compare, TheLapEndOfAClosedLapOnly) {
    auto a = base(), b = base();
    for (int i : {18, 19, 0}) (*b)[i][CORIOLIS] += 5;
    const Comparison closed = compare_tables(*a, *b, N);
    ASSERT_EQ(closed.runs.size(), 1u);
    EXPECT_TRUE(closed.runs[0].across_lap_end(N));
    EXPECT_EQ(closed.runs[0].first, 18);
    EXPECT_EQ(closed.runs[0].last(N), 0);
    // Two lines of different lengths compared over the shorter share no lap end.
    const Comparison open = compare_tables(*a, *b, N, false);
    // The same three records now give two runs, sorted by first record: 0 alone, then 18 and 19.
    EXPECT_EQ(spans_of(open), (std::vector<Span>{{CORIOLIS, 0, 1, 0, 5, 5}, {CORIOLIS, 18, 2, 18, 5, 5}}));
}

}  // namespace
