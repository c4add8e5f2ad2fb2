// Shaping in the command loop: % scales, ~ smooths and b makes feasible a
// range through the fill's steps; l lists the corners; d shows the time
// delta. Whole sessions on the script host.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/lap_stats.h"
#include "data/shaping.h"
#include "display/pixels_fixture.h"
#include "editor/command_loop.h"
#include "editor/commands.h"
#include "editor/editor_fixture.h"
#include "edit_fixture.h"
#include "platform/graphics.h"
#include "support/test_support.h"

namespace {

// Drives the shaping commands, the corner list and the time delta with key scripts and checks the
// tables, signals, messages and drawn pixels they leave behind. Most tests build a fresh Track,
// work out the expected table by calling the shaping functions directly, and only then run the
// keys, because the run changes the table those functions read. The keys count records from 1
// while the shaping functions count from 0, so record 11 in a message is index 10 in a rule.
// Editor state lives in the Track, so a second run on it goes on from the cursor, history and
// tables the first one left.
constexpr int N = 120;

// Speeds in thousands of raw units around a lap of 120 records: three
// corners (apexes at records 21, 61 and 101), coriolis and position rising.
struct Track : test::EditorTables {
    // Speeds run from 60000 at an apex to 70000 midway between two, as at index 40, where
    // from_apex is 20. All files start out equal, so any later difference between them comes from
    // the test itself.
    Track() : EditorTables(N) {
        for (int k = 1; k <= files_of_game(GameCode::INDYCAR2); ++k)
            for (int i = 0; i < N; ++i) {
                const int from_apex = std::abs(i % 40 - 20);  // 0 at records 21, 61, 101
                (*m[k])[i] = {60000 + 500 * from_apex, 100 * i, 50 * i};
            }
        // Copied once the tables are filled. What a test then writes through race() does not reach
        // this copy, which therefore still serves as the state to compare with or undo to.
        ed.loaded = copy_of(m);
    }
    MTRX& race() { return *m[RACE_SLOT]; }
};

struct Outcome {
    // Signal 1 answers a key without a meaning at that point; signal 2 answers a number that is
    // not accepted, a move past either end of the corner list, or a list with no corners.
    int rings1, rings2;
    // One picture for each SHOT in the keys, in their order.
    std::vector<dos::Framebuffer> shots;
};

Outcome run(Track& t, const std::string& keys) {
    test::Screen screen(keys);
    EXPECT_NE(test::until_keys_end([&] { command_loop(t.ed); }), 0) << keys;
    return {test::count_signals(screen.host().tones(), 1), test::count_signals(screen.host().tones(), 2),
            screen.host().shots()};
}

// The table after the rule, by the shaping module itself, over records
// from..to (from 1).
MTRX after(const MTRX& m, int field, int from, const std::vector<std::int32_t>& values) {
    // The end of the range follows from the number of values. Nothing wraps here, so the range
    // must end at record N or before; a range over the lap's end needs its own loop with a modulo.
    MTRX out = m;
    for (std::size_t k = 0; k < values.size(); ++k) out[from - 1 + static_cast<int>(k)][field] = values[k];
    return out;
}

TEST(ShapingKeys, EachCommandWritesItsRuleOverTheRangeAsOneChange) {
    const struct {
        const char* keys;
        int field, from, to;
        // A plain function pointer is enough, since the lambdas capture nothing: N and the field
        // names are constants. In the first case RIGHT*10 from record 1 gives 11 and RIGHT*29 more
        // gives 40, hence indexes 10 to 39.
        std::vector<std::int32_t> (*rule)(const MTRX& m);
        const char* message;
        std::size_t changes;
    } cases[] = {
        {"RIGHT*10 % s RIGHT*29 DEL 2 ENTER", SPEED, 11, 40,
         [](const MTRX& m) { return scaled_values(m, N, SPEED, 10, 39, 2); }, "Speed +2.0 % over 11-40: lap ", 1},
        {"% c RIGHT*119 DEL - 1 2 . 5 ENTER", CORIOLIS, 1, 120,
         [](const MTRX& m) { return scaled_values(m, N, CORIOLIS, 0, 119, -12.5); }, "Coriolis -12.5 % over 1-120: lap ", 1},
        {"RIGHT*100 ~ p RIGHT*19 DEL 7 ENTER", POSITION, 101, 120,
         [](const MTRX& m) { return smoothed_values(m, N, POSITION, 100, 119, 7); }, "Smoothed R7 over 101-120: lap ", 1},
        {"RIGHT*15 b s RIGHT*10 DEL", SPEED, 16, 26,
         [](const MTRX& m) { return feasible_speeds(m, N, 15, 25, 5.0, 1.5).values; },
         "Speed over 16-26 already feasible.", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Track t;
        // Must come before the run, which overwrites the table that the rule reads.
        const MTRX expected = after(t.race(), c.field, c.from, c.rule(t.race()));
        const double before = panel_stats(t.race(), N).lap;
        const Outcome o = run(t, c.keys);
        EXPECT_EQ(t.race(), expected);
        EXPECT_EQ(o.rings1 + o.rings2, 0);
        EXPECT_EQ(t.ed.history.done.size(), c.changes);
        // Compares only the beginning of the message, because the lap times that follow it depend
        // on the speeds.
        EXPECT_EQ(t.ed.message.rfind(c.message, 0), 0u) << t.ed.message;
        // Lap time comes from the speeds alone, so a change of coriolis or position must leave it
        // exactly equal, not merely close.
        if (c.field != SPEED) {
            EXPECT_EQ(panel_stats(t.race(), N).lap, before);
        }
    }
}

TEST(ShapingKeys, FeasibleLowersTheSpeedsAndNamesWhatTheRangeCannotMend) {
    Track t;
    // A wall of a corner at record 61: the car cannot brake from record 60,
    // and record 59 before the range brakes too hard into it.
    for (int i = 55; i < 65; ++i) t.race()[i][SPEED] = 20000;
    // Records 59 and 60 stand at 200000 with 20000 on both sides. Only record 60 lies in the range
    // 60-80, so the command can lower that one but not the step down from 59 to 60.
    t.race()[58][SPEED] = 200000;
    t.race()[59][SPEED] = 200000;
    const MTRX before = t.race();
    // The x after the SHOT gives the loop one more pass, on which the warning takes the place of
    // the news.
    const Outcome o = run(t, "RIGHT*59 b p c s RIGHT*20 DEL SHOT x");
    EXPECT_EQ(o.rings1, 2 + 1) << "p and c are refused, and x after the news";
    EXPECT_EQ(t.race()[58][SPEED], 200000) << "record 59 is outside the range";
    EXPECT_LT(t.race()[59][SPEED], 200000);
    EXPECT_EQ(t.ed.history.done.size(), 1u);
    // Counted over the whole lap rather than over the range, so a write outside 60-80 would also
    // upset the number expected in the news.
    int lowered = 0;
    for (int i = 0; i < N; ++i) lowered += t.race()[i][SPEED] != before[i][SPEED];
    // The news on the pass of the SHOT, the warning on the pass after it.
    ASSERT_EQ(o.shots.size(), 1u);
    EXPECT_TRUE(test::shows_message(o.shots[0], feasible_news(60, 80, lowered, panel_stats(before, N).lap,
                                                              panel_stats(t.race(), N).lap)));
    EXPECT_EQ(t.ed.message.rfind("Left: braking ", 0), 0u) << t.ed.message;
    EXPECT_NE(t.ed.message.find("records 59-60, over 5 g."), std::string::npos) << t.ed.message;
}

// Each step's lines where the fill draws its own, as it draws them; the
// screen as the command waits for the next key.
TEST(ShapingKeys, EachStepAsksInTheFillsPlaceAndStyle) {
    using V = std::vector<std::string>;
    const V range = {"Now, select the range", "by moving on the", "graph, and press DEL", "again, when ready."};
    const struct {
        // The commands are called directly, not through the loop, so the keys begin after the %, ~
        // or b that would start them.
        void (*command)(Editor&);
        const char* keys;
        V lines;
    } cases[] = {
        {scale_range, "", {"Which graph would you", "like to scale ? P/S/C"}},
        {scale_range, "c", range},
        {scale_range, "c DEL", {"Now type the percent", "for this range (-50..50):"}},
        {smooth_range, "", {"Which graph would you", "like to smooth ? P/S/C"}},
        {smooth_range, "p RIGHT DEL", {"Now type the radius", "for this range (1..50):"}},
        {make_range_feasible, "", {"Which graph would you", "like to make feasible ? S"}},
        {make_range_feasible, "s RIGHT", range},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        edit_test::Bench b;
        test::Screen screen(c.keys);
        // The keys run out while the command still waits, so it must not complete; that leaves the
        // prompt of the step under test on the screen.
        EXPECT_FALSE(edit_test::completes([&] { c.command(b.ed); }));
        EXPECT_EQ(edit_test::prompt_pixels(), edit_test::prompt_reference(c.lines));
    }
}

TEST(ShapingKeys, EscAtEveryStepChangesNothing) {
    // The scripts leave at the choice of the graph, in the range, at the empty number and after a
    // digit. b asks for no number, so its last step is the range.
    for (const char* keys : {"% ESC", "% s ESC", "% s RIGHT*5 ESC", "% s RIGHT*5 DEL ESC", "% s RIGHT*5 DEL 3 ESC",
                             "~ ESC", "~ p RIGHT DEL ESC", "~ p RIGHT DEL 4 ESC", "b ESC", "b s RIGHT*3 ESC"}) {
        SCOPED_TRACE(keys);
        Track t;
        const MTRX before = t.race();
        const Outcome o = run(t, keys);
        EXPECT_EQ(t.race(), before);
        EXPECT_TRUE(t.ed.history.done.empty());
        EXPECT_EQ(o.rings1 + o.rings2, 0);
    }
}

TEST(ShapingKeys, TheNumberTakesOnlyWhatTheRuleTakes) {
    const struct {
        const char* keys;
        int rings1, rings2;
        std::vector<std::int32_t> (*rule)(const MTRX& m);
    } cases[] = {
        // r, m and i are refused and not drawn; the number goes on.
        {"% s RIGHT*9 DEL 1 r m i 0 ENTER", 3, 0, [](const MTRX& m) { return scaled_values(m, N, SPEED, 0, 9, 10); }},
        // Out of range, or nothing: signal 2 and an empty entry for a new try.
        {"% s RIGHT*9 DEL 5 1 ENTER ENTER - 5 0 ENTER", 0, 2,
         [](const MTRX& m) { return scaled_values(m, N, SPEED, 0, 9, -50); }},
        {"% s RIGHT*9 DEL - ENTER 4 ENTER", 0, 1, [](const MTRX& m) { return scaled_values(m, N, SPEED, 0, 9, 4); }},
        // Whole radii only; 0 and 51 are out of range.
        {"~ s RIGHT*9 DEL 0 ENTER 5 1 ENTER 2 . ENTER", 0, 3,
         [](const MTRX& m) { return smoothed_values(m, N, SPEED, 0, 9, 2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Track t;
        const MTRX expected = after(t.race(), SPEED, 1, c.rule(t.race()));
        const Outcome o = run(t, c.keys);
        EXPECT_EQ(t.race(), expected);
        EXPECT_EQ(o.rings1, c.rings1);
        EXPECT_EQ(o.rings2, c.rings2);
    }
}

TEST(ShapingKeys, UndoTakesTheWholeRangeBack) {
    Track t;
    const MTRX before = t.race();
    // The scale covers 60 records and the smoothing 31, yet two undos suffice, since each command
    // is one change. The smoothing goes back first, so the final message names the scale.
    run(t, "% s RIGHT*59 DEL 1 0 ENTER ~ s RIGHT*30 DEL 3 ENTER CTRL-Z CTRL-Z");
    EXPECT_EQ(t.race(), before);
    EXPECT_EQ(t.ed.history.undone.size(), 2u);
    EXPECT_EQ(t.ed.message, "Undone: speed scale 1-60, race.lp. No more.");
}

// Row i (from 0) of the corner list holds pixels of colour `colour`.
bool row_in(const dos::Framebuffer& fb, int i, int colour) {
    // Rows lie 10 pixels apart and 8 are searched, so row 1 covers y 50 to 57 and a neighbour's
    // text is not counted.
    for (int y = 40 + 10 * i; y < 48 + 10 * i; ++y)
        for (int x = 144; x < 638; ++x)
            if (fb.at(x, y) == colour) return true;
    return false;
}

TEST(CornerList, ChoosesARowAndGoesToItsApex) {
    Track t;
    // From the second row the keys go down to the third, are refused once there, and come up to
    // the second again, whose apex is record 61.
    const Outcome o = run(t, "l SHOT DOWN SHOT DOWN DOWN UP ENTER");
    ASSERT_EQ(o.shots.size(), 2u);
    EXPECT_TRUE(row_in(o.shots[0], 0, dos::WHITE));
    EXPECT_FALSE(row_in(o.shots[0], 1, dos::WHITE));
    EXPECT_TRUE(row_in(o.shots[0], 1, dos::LIGHTGRAY));
    EXPECT_TRUE(row_in(o.shots[1], 1, dos::WHITE));
    EXPECT_FALSE(row_in(o.shots[1], 0, dos::WHITE));
    EXPECT_FALSE(row_in(o.shots[0], 3, dos::LIGHTGRAY)) << "three corners, three rows";
    EXPECT_EQ(o.rings2, 1) << "Down at the last row";
    EXPECT_EQ(t.ed.cursor, 61);
    EXPECT_TRUE(t.ed.history.done.empty());
}

TEST(CornerList, PagesOfFortyRows) {
    // 60 corners, one every 40 records, apexes at records 21, 61, ...
    test::EditorTables t(2400);
    for (int i = 0; i < 2400; ++i) (*t.m[RACE_SLOT])[i][SPEED] = 60000 + 500 * std::abs(i % 40 - 20);
    const struct {
        const char* keys;
        int X, rings2;
    } cases[] = {
        {"l PGDN ENTER", 40 * 40 + 21, 0},
        {"l PGDN PGDN ENTER", 59 * 40 + 21, 0},
        {"l PGDN PGDN PGDN PGUP ENTER", 19 * 40 + 21, 1},
        {"l PGUP DOWN ENTER", 61, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // The tables are shared by the cases and ENTER moves the cursor, so each case has to start
        // from record 1 again.
        t.ed.cursor = 1;
        test::Screen screen(c.keys);
        test::until_keys_end([&] { command_loop(t.ed); });
        EXPECT_EQ(t.ed.cursor, c.X);
        EXPECT_EQ(test::count_signals(screen.host().tones(), 2), c.rings2);
    }
}

TEST(CornerList, PlusAndMinusScaleTheChosenCornerEachAsAChange) {
    Track t;
    const std::vector<Corner> corners = find_corners(t.race(), N);
    ASSERT_EQ(corners.size(), 3u);
    const Corner& c = corners[1];
    MTRX expected = t.race();
    // Each + scales by 1 % what the previous one left, so the expected table is built in two
    // passes; a single 2 % is not the same, as 1.01 times 1.01 is 1.0201. The bounds stay those
    // found before the first +.
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<std::int32_t> v = scaled_values(expected, N, SPEED, c.first, c.last, 1);
        for (std::size_t k = 0; k < v.size(); ++k) expected[c.first + static_cast<int>(k)][SPEED] = v[k];
    }
    const Outcome o = run(t, "l DOWN + + x ESC");
    EXPECT_EQ(o.rings1, 1) << "x means nothing in the list";
    EXPECT_EQ(t.race(), expected);
    EXPECT_EQ(t.ed.history.done.size(), 2u);
    const double now = find_corners(t.race(), N)[1].time_s;
    EXPECT_LT(now, c.time_s);
    // The old time is the one from before both steps, so the news gives the total gain and not
    // that of the last + alone. Corners are numbered from 1 here, so index 1 is corner 2.
    EXPECT_EQ(t.ed.message, corner_news(2, c.time_s, now));
    EXPECT_EQ(t.ed.cursor, 1) << "ESC leaves the cursor";

    run(t, "CTRL-Z CTRL-Z");
    EXPECT_EQ(t.race(), *t.ed.loaded[RACE_SLOT]);
}

TEST(CornerList, ACornerOverTheLapsEndIsScaledRoundIt) {
    Track t;
    // Apexes at records 1 and 61 only.
    for (int i = 0; i < N; ++i) t.race()[i][SPEED] = 60000 + 1000 * std::min(i % 60, 60 - i % 60);
    const std::vector<Corner> corners = find_corners(t.race(), N);
    ASSERT_EQ(corners.size(), 2u);
    // First greater than last is how a corner across the lap's end shows itself; without it this
    // test would not reach the wrapped case.
    ASSERT_GT(corners[0].first, corners[0].last);
    // The end index may go beyond N: a corner from index 110 to 10 has 21 records and would end at
    // 130. The loop below brings the indexes back with the modulo.
    const std::vector<std::int32_t> v =
        scaled_values(t.race(), N, SPEED, corners[0].first, corners[0].first + corner_length(corners[0], N) - 1, -1);
    MTRX expected = t.race();
    for (std::size_t k = 0; k < v.size(); ++k) expected[(corners[0].first + static_cast<int>(k)) % N][SPEED] = v[k];
    run(t, "l - ENTER");
    EXPECT_EQ(t.race(), expected);
    EXPECT_EQ(t.ed.cursor, 1);
}

TEST(CornerList, AFlatLapHasNoneAndSaysSo) {
    Track t;
    for (int i = 0; i < N; ++i) t.race()[i][SPEED] = 100000;
    const Outcome o = run(t, "l");
    EXPECT_EQ(o.rings2, 1);
    EXPECT_EQ(t.ed.message, "No corners of 3 % or more.");
}

TEST(TimeDelta, AgainstTheReferenceOrTheFileAsLoaded) {
    Track t;
    // Slower from record 100 on in race.lp than as loaded and than maxpanic.lp.
    for (int i = 99; i < N; ++i) t.race()[i][SPEED] -= 10000;
    // maxpanic.lp has the same speeds as race.lp as loaded, so one reference lap serves both
    // halves of the test.
    const std::vector<double> loaded_delta = time_deltas(t.race(), *t.ed.loaded[RACE_SLOT], N);
    const double lap = panel_stats(t.race(), N).lap, ref = panel_stats(*t.m[1], N).lap;

    // RIGHT*109 from record 1 reaches record 110, which is index 109 of the deltas and lies within
    // the slowed stretch.
    run(t, "RIGHT*109 d");
    EXPECT_EQ(t.ed.message, time_delta_news(lap, ref, loaded_delta[109]));
    EXPECT_GT(loaded_delta[109], 0);

    // With maxpanic.lp's curves shown, against it; at record 50 nothing differs yet.
    run(t, "SHIFT-F1 LEFT*60 d");
    EXPECT_EQ(t.ed.cursor, 50);
    EXPECT_EQ(t.ed.message, time_delta_news(lap, ref, 0));
    EXPECT_EQ(t.ed.message.substr(t.ed.message.size() - 15), "; here +0.00 s.");
}

}  // namespace
