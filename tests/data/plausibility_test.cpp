// The plausibility check: each kind of finding at its record on a crafted
// lap, across the seam from record N to record 1 too; the limits of each
// game and as options; the findings about a file as a whole; and none on
// the sample game, whose lines are plausible by construction.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

#include "data/demo_game.h"
#include "data/plausibility.h"
#include "support/test_support.h"

namespace {

// Record indexes run from 0 to N - 1 in the code, while messages and case titles count from 1, so
// index 399 is record 400 and its neighbour across the seam is index 0.
constexpr int N = 400;
constexpr double PI = 3.14159265358979323846;

// A smooth lap: speed between 130 and 150 mph, coriolis following the
// speed's turns, the line swinging 12 ft either side, every change
// gentle enough for any game's limits.
std::unique_ptr<MTRX> smooth_lap() {
    auto m = new_table();
    for (int i = 0; i < N; ++i) {
        // t makes one full turn over the lap and each curve uses 2t, so the step from index 399 to
        // 0 is as small as its neighbours. The line moves at most 12 * 2 * 2 PI / 400, about 0.38
        // ft, per record, which leaves a case's edit as the sole cause of its findings.
        const double t = 2 * PI * i / N;
        (*m)[i] = {CEIL((140 + 10 * std::cos(2 * t)) / SPEED_FACTOR), CEIL(8 * std::sin(2 * t) / CORIOLIS_FACTOR),
                   CEIL(12 * std::sin(2 * t + 1) / POSITION_FACTOR)};
    }
    return m;
}

// Takes mph, ft or coriolis display units and stores whole raw units. Edits add to what get
// returns rather than to the formula, so they shift the curve by the wanted amount to within the
// rounding of a raw unit.
void set(MTRX& m, int i, int field, double display) { m[i][field] = CEIL(display / FACTOR[field]); }
double get(const MTRX& m, int i, int field) { return m[i][field] * FACTOR[field]; }

// The part of a Finding that the tables compare. Severity, value and limit are left out, so a case
// need not spell out the measured number.
struct Found {
    FindingKind kind;
    int record, field;
    bool operator==(const Found&) const = default;
    // googletest finds this operator through the type's namespace and uses it to print a mismatch
    // in words instead of raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const Found& f) {
        return out << finding_kind_word(f.kind) << " at " << f.record << " in field " << f.field;
    }
};

// Keeps the order of check_table, so the expected lists also pin that order: by record, then by
// field within a record, as in the last case, where index 0 gives its coriolis spike before its
// position jump.
std::vector<Found> found(const std::vector<Finding>& findings) {
    std::vector<Found> out;
    for (const Finding& f : findings) out.push_back({f.kind, f.record, f.field});
    return out;
}

TEST(Plausibility, ASmoothLapHasNoFindingsInAnyGame) {
    auto m = smooth_lap();
    for (int code : {0, 1, 2}) EXPECT_TRUE(check_table(*m, N, game_limits(game_of_code(code))).empty()) << code;
}

TEST(Plausibility, EachFindingAtItsRecord) {
    using K = FindingKind;
    const struct {
        const char* what;
        // Changes a new smooth lap in place. The expected findings cover the side effects of the
        // edit on later records and across the seam too.
        std::function<void(MTRX&)> edit;
        std::vector<Found> findings;
    } cases[] = {
        {"a stop: no speed, and a spike below both neighbours",
         [](MTRX& m) { m[200][SPEED] = 0; },
         {{K::SPEED_NOT_POSITIVE, 200, SPEED}, {K::SPIKE, 200, SPEED}}},
        {"a negative speed across the seam from record N",
         [](MTRX& m) { m[0][SPEED] = -1; },
         {{K::SPEED_NOT_POSITIVE, 0, SPEED}, {K::SPIKE, 0, SPEED}}},
        {"over 300 mph on a stretch",
         [](MTRX& m) {
             // The ramp gains just 0.4 mph over the whole lap, so the drop from index 399 back to
             // 0 is far too small to add a braking finding to the expected list.
             for (int i = 0; i < N; ++i) set(m, i, SPEED, 300.5 + 0.001 * i);
         },
         [] {
             // Built by a lambda called on the spot, since the list has one finding for each of
             // the 400 records.
             std::vector<Found> all;
             for (int i = 0; i < N; ++i) all.push_back({K::SPEED_TOO_HIGH, i, SPEED});
             return all;
         }()},
        {"a spike of 6 mph above both neighbours, and one of 4 mph that is none (but for its neighbours)",
         [](MTRX& m) {
             set(m, 100, SPEED, get(m, 100, SPEED) + 6);
             set(m, 300, SPEED, get(m, 300, SPEED) + 4);
         },
         {{K::ACCELERATING, 100, SPEED},
          {K::SPIKE, 100, SPEED},
          {K::BRAKING, 101, SPEED},
          {K::ACCELERATING, 300, SPEED},
          {K::BRAKING, 301, SPEED}}},
        {"braking hard from record 150 onwards: at the first record of the lower speed",
         [](MTRX& m) {
             // Ten records share the drop, so index 150 differs from 149 but not from 151, which
             // makes it no spike. The return to the old speed is charged to index 160, the first
             // faster record.
             for (int i = 150; i < 160; ++i) set(m, i, SPEED, get(m, i, SPEED) - 15);
         },
         {{K::BRAKING, 150, SPEED}, {K::ACCELERATING, 160, SPEED}}},
        {"braking across the seam: record 1 slower than record N",
         [](MTRX& m) {
             // The same dip moved to the start of the lap. Index 0 is compared with index 399,
             // which kept its speed, so the braking lands on 0.
             for (int i = 0; i < 10; ++i) set(m, i, SPEED, get(m, i, SPEED) - 15);
         },
         {{K::BRAKING, 0, SPEED}, {K::ACCELERATING, 10, SPEED}}},
        {"a position spike of 3.5 ft, a jump out and back, and one of 2.5 ft that is none",
         [](MTRX& m) {
             set(m, 120, POSITION, get(m, 120, POSITION) - 3.5);
             set(m, 220, POSITION, get(m, 220, POSITION) + 2.5);
         },
         {{K::SPIKE, 120, POSITION}, {K::LATERAL_JUMP, 120, POSITION}, {K::LATERAL_JUMP, 121, POSITION}}},
        {"a swerve of 3.5 ft that stays: a lateral jump, no spike",
         [](MTRX& m) {
             // The shifted stretch has two edges: the way out at index 250, and the way back at
             // index 0, because the lap closes from shifted 399 to unshifted 0. Hence two jumps
             // for one swerve.
             for (int i = 250; i < N; ++i) set(m, i, POSITION, get(m, i, POSITION) + 3.5);
         },
         {{K::LATERAL_JUMP, 0, POSITION}, {K::LATERAL_JUMP, 250, POSITION}}},
        {"a swerve of 2.5 ft that stays: none",
         [](MTRX& m) {
             for (int i = 250; i < N; ++i) set(m, i, POSITION, get(m, i, POSITION) + 2.5);
         },
         {}},
        {"a coriolis spike far beyond the lap's steps",
         [](MTRX& m) { set(m, 33, CORIOLIS, get(m, 33, CORIOLIS) + 1.5); },
         {{K::SPIKE, 33, CORIOLIS}}},
        {"spikes at both records of the seam",
         [](MTRX& m) {
             set(m, N - 1, POSITION, get(m, N - 1, POSITION) + 4);
             set(m, 0, CORIOLIS, get(m, 0, CORIOLIS) - 2);
         },
         {{K::SPIKE, 0, CORIOLIS},
          {K::LATERAL_JUMP, 0, POSITION},
          {K::SPIKE, N - 1, POSITION},
          {K::LATERAL_JUMP, N - 1, POSITION}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new table for every case, so that no edit carries over into the next one.
        auto m = smooth_lap();
        c.edit(*m);
        EXPECT_EQ(found(check_table(*m, N, game_limits(GameCode::NASCAR2))), c.findings);
    }
}

TEST(Plausibility, TheSeamOnlyOnAClosedLap) {
    auto m = smooth_lap();
    // On a closed lap this dip gives braking at index 0, as in the table above. With the last
    // argument false that pair is not compared, index 0 cannot be a spike without two neighbours,
    // and the findings begin with the pair 0 to 1.
    for (int i = 0; i < 10; ++i) set(*m, i, SPEED, get(*m, i, SPEED) - 15);
    set(*m, 0, POSITION, get(*m, 0, POSITION) + 4);
    // A short file's records: record 1 has no neighbour before it.
    EXPECT_EQ(found(check_table(*m, N, game_limits(GameCode::NASCAR2), false)),
              (std::vector<Found>{{FindingKind::LATERAL_JUMP, 1, POSITION}, {FindingKind::ACCELERATING, 10, SPEED}}));
}

TEST(Plausibility, LimitsOfTheGamesAndAsOptions) {
    // Braking at 3.0 g and accelerating at 1.17 g: beyond the NASCAR games,
    // within IndyCar Racing II. The lap is left open: no seam back to 150 mph.
    auto m = smooth_lap();
    // Gives the two figures above: over a record spacing of 3.325 m, (150² - 146.7²) * 0.447² / (2
    // * 3.325 * 9.80665) is about 3.0 g, and from 146.7 to 148 mph about 1.17 g.
    for (int i = 0; i < N; ++i) set(*m, i, SPEED, 150);
    set(*m, 200, SPEED, 146.7);
    for (int i = 201; i < N; ++i) set(*m, i, SPEED, 148);
    // Drops other kinds, so just the two g limits are under test. Closing the lap would add a step
    // from 148 to 150 mph of about 1.8 g and with it a second accelerating finding.
    const auto kinds = [&](const CheckLimits& limits) {
        std::vector<FindingKind> k;
        for (const Finding& f : check_table(*m, N, limits, false))
            if (f.kind == FindingKind::BRAKING || f.kind == FindingKind::ACCELERATING) k.push_back(f.kind);
        return k;
    };
    using K = FindingKind;
    EXPECT_EQ(kinds(game_limits(GameCode::NASCAR1)), (std::vector<K>{K::BRAKING, K::ACCELERATING}));
    EXPECT_EQ(kinds(game_limits(GameCode::NASCAR2)), (std::vector<K>{K::BRAKING, K::ACCELERATING}));
    EXPECT_TRUE(kinds(game_limits(GameCode::INDYCAR2)).empty());
    EXPECT_TRUE(kinds(CheckLimits{}).empty()) << "no game: no limit";
    CheckLimits own = game_limits(GameCode::INDYCAR2);
    // Just under the 3.0 g of the lap, while the acceleration limit stays that of the game, so one
    // finding appears. Lowering accel_g to 1.1 then brings in the 1.17 g as well.
    own.brake_g = 2.9;
    EXPECT_EQ(kinds(own), (std::vector<K>{K::BRAKING}));
    own.accel_g = 1.1;
    EXPECT_EQ(kinds(own), (std::vector<K>{K::BRAKING, K::ACCELERATING}));

    // The coriolis spike: four median steps, or an absolute threshold.
    auto c = smooth_lap();
    set(*c, 50, CORIOLIS, get(*c, 50, CORIOLIS) + 1.5);  // at the top of its curve
    // Counts findings of every kind, which works because the rest of this lap has none.
    const auto spikes = [&](const CheckLimits& limits) { return check_table(*c, N, limits).size(); };
    EXPECT_EQ(spikes(game_limits(GameCode::NASCAR2)), 1u);
    CheckLimits absolute = game_limits(GameCode::NASCAR2);
    // Index 50 is the crest of the sine, with neighbours about 0.004 lower, so the spike stands
    // out by about 1.504: under 1.6, over 1.4. The median rule, at about 0.7 here, would still
    // report it, so a set threshold replaces that rule.
    absolute.coriolis_spike = 1.6;
    EXPECT_EQ(spikes(absolute), 0u);
    absolute.coriolis_spike = 1.4;
    EXPECT_EQ(spikes(absolute), 1u);
}

TEST(Plausibility, ACoriolisPeakIsNoSpikeWhereMostOfTheLapIsSteady) {
    // Straights of coriolis 0 and one tight turn whose smooth peak departs
    // from its neighbours by more than 0.1, the threshold of a lap whose median
    // step is 0: the steps beside its neighbours are larger still.
    auto m = new_table();
    for (int i = 0; i < N; ++i) {
        // The squared sine starts and ends flat at indexes 100 and 130. At the crest, index 115 is
        // 15 and 114 about 14.84, a departure of 0.16, but the step from 113 to 114 is already
        // 0.48, so the crest passes as a curve.
        const double turn = i >= 100 && i < 130 ? std::sin(PI * (i - 100) / 30) : 0;
        (*m)[i] = {CEIL(120 / SPEED_FACTOR), CEIL(15 * turn * turn / CORIOLIS_FACTOR), 0};
    }
    EXPECT_TRUE(check_table(*m, N, game_limits(GameCode::NASCAR2)).empty());
    set(*m, 114, CORIOLIS, get(*m, 114, CORIOLIS) + 8);
    // The raised record stands about 7.8 above index 115 and more above 113, while the steps
    // beyond those neighbours stay below 1, so the allowance for steep turns does not hide it.
    EXPECT_EQ(found(check_table(*m, N, game_limits(GameCode::NASCAR2))),
              (std::vector<Found>{{FindingKind::SPIKE, 114, CORIOLIS}}));
}

TEST(Plausibility, FindingsAboutTheWholeFile) {
    using K = FindingKind;
    // Ten records that are sound in themselves. lp_bytes takes the count apart from the records,
    // so a case can make the count field disagree with what follows it.
    const std::vector<std::array<std::int32_t, 3>> ten(10, {60000, 0, 0});
    const struct {
        const char* what;
        std::string bytes;
        std::optional<long long> race;
        // The full list expected. A count out of range stands alone in it: 2421 with ten records
        // is not also called too short, nor does 9 also report trailing bytes.
        std::vector<K> kinds;
    } cases[] = {
        {"a sound file", test::lp_bytes(ten, 10), std::nullopt, {}},
        {"the count of race.lp", test::lp_bytes(ten, 10), 10, {}},
        {"no count field", "abc", std::nullopt, {K::NO_COUNT_FIELD}},
        {"a count below 10", test::lp_bytes(ten, 9), std::nullopt, {K::COUNT_OUT_OF_RANGE}},
        {"a count above 2420", test::lp_bytes(ten, 2421), std::nullopt, {K::COUNT_OUT_OF_RANGE}},
        {"shorter than its count", test::lp_bytes(ten, 11), std::nullopt, {K::SHORTER_THAN_COUNT}},
        {"a part of a record after them", test::lp_bytes(ten, 10) + "xy", std::nullopt, {K::TRAILING_BYTES}},
        {"a count other than race.lp's", test::lp_bytes(ten, 10), 12, {K::COUNT_NOT_RACE}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<K> kinds;
        for (const Finding& f : check_lp_file(c.bytes, c.race)) {
            kinds.push_back(f.kind);
            // Findings about the whole file belong to no record, which -1 marks.
            EXPECT_EQ(f.record, -1);
            EXPECT_EQ(f.severity, f.kind == K::TRAILING_BYTES ? Severity::WARNING : Severity::ERROR);
        }
        EXPECT_EQ(kinds, c.kinds);
    }
}

TEST(Plausibility, TextsInDisplayUnitsWithRecordsFromOne) {
    using K = FindingKind;
    const struct {
        // Initialised in the order kind, severity, record, field, from, value, limit. The record
        // numbers are indexes, so a from of 1157 reads as record 1158. The sign of a spike's value
        // turns into above or below, while a lateral jump keeps its sign.
        Finding f;
        const char* text;
    } cases[] = {
        {{K::SPEED_NOT_POSITIVE, Severity::ERROR, 9, SPEED, -1, -12.34567, 0}, "speed -12.35 mph, not above 0"},
        {{K::SPEED_TOO_HIGH, Severity::WARNING, 9, SPEED, -1, 312.5, 300}, "speed 312.5 mph, over 300 mph"},
        {{K::BRAKING, Severity::WARNING, 0, SPEED, 1157, 6.24, 5}, "braking 6.2 g from record 1158, over 5 g"},
        {{K::ACCELERATING, Severity::WARNING, 4, SPEED, 3, 1.26, 1}, "accelerating 1.3 g from record 4, over 1 g"},
        {{K::SPIKE, Severity::WARNING, 4, CORIOLIS, 3, -0.75, 0.4}, "coriolis spike 0.75 below both neighbours"},
        {{K::SPIKE, Severity::WARNING, 4, POSITION, 3, 3.5, 3}, "position spike 3.5 ft above both neighbours"},
        {{K::LATERAL_JUMP, Severity::WARNING, 4, POSITION, 3, -6.5, 5}, "position jumps -6.5 ft from record 4, over 5 ft"},
        {{K::SHORTER_THAN_COUNT, Severity::ERROR, -1, -1, -1, 833, 1158}, "holds 833 records, fewer than its count field 1158"},
        {{K::COUNT_NOT_RACE, Severity::ERROR, -1, -1, -1, 1000, 1158}, "count field 1000, race.lp's is 1158"},
    };
    for (const auto& c : cases) EXPECT_EQ(finding_text(c.f), c.text);
}

TEST(Plausibility, TheSampleGameIsClean) {
    for (const DemoTrack& track : demo_tracks()) {
        const Tables lines = demo_lines(track);
        // Slot 0 is left out of the check. The length is the track's own N, not the 400 of the
        // crafted laps.
        for (int slot = 1; slot <= 10; ++slot)
            EXPECT_TRUE(check_table(*lines[slot], track.N, game_limits(GameCode::NASCAR2)).empty())
                << track.trkid << " " << filenames[slot];
    }
}

}  // namespace
