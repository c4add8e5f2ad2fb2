// The jump from finding to finding in the command loop: n and N in record
// order round the lap, the message line naming the finding, signal 2 on a
// clean file, the findings worked out again after every change, and the
// marks under the graph once n or N has been used, hidden and shown by k.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/plausibility.h"
#include "display/pixels_fixture.h"
#include "editor/command_loop.h"
#include "editor/editor_fixture.h"
#include "support/test_support.h"

namespace {

// 100 records at 150 mph on the centre line; with findings, a coriolis
// spike of 1 at records 20, 60 and 95, and at record 60 a speed spike of
// 10 mph, which also brakes hard into record 61.
struct Track : test::EditorTables {
    explicit Track(bool findings = true) : EditorTables(100) {
        for (int k = 1; k <= 9; ++k)
            for (int i = 0; i < 100; ++i) (*m[k])[i] = {CEIL(150 / SPEED_FACTOR), 0, 0};
        if (!findings) return;
        for (int r : {20, 60, 95}) (*m[9])[r - 1][CORIOLIS] = 1000;
        (*m[9])[59][SPEED] = CEIL(160 / SPEED_FACTOR);
    }
};

struct Outcome {
    int rings1, rings2;
    std::vector<dos::Framebuffer> shots;
};

Outcome run(Track& t, const char* keys) {
    test::Screen screen(keys);
    EXPECT_EQ(test::until_keys_end([&] { command_loop(t.ed); }), 3) << keys;
    return {test::count_signals(screen.host().tones(), 1), test::count_signals(screen.host().tones(), 2),
            screen.host().shots()};
}

// The message for record r: its first finding's text, and how many more it has.
std::string message_for(const MTRX& m, int r) {
    std::string text;
    int more = -1;
    for (const Finding& f : check_table(m, 100, game_limits(GameCode::INDYCAR2))) {
        if (f.record != r - 1) continue;
        if (++more == 0) text = finding_text(f);
    }
    return more > 0 ? text + "; " + std::to_string(more) + " more" : text;
}

TEST(Findings, NextAndPreviousInRecordOrderRoundTheLap) {
    struct Case {
        int from;
        const char* keys;
        int X;
    } cases[] = {
        {1, "n", 20},     {1, "n*2", 60},   {1, "n*3", 61}, {1, "n*4", 95},  {1, "n*5", 20},
        {1, "N", 95},     {1, "N*2", 61},   {1, "N*4", 20}, {1, "N*5", 95},  {1, "n N", 95},
        {60, "n", 61},    {60, "N", 20},    {95, "n", 20},  {20, "N", 95},   {100, "n", 20},
        {61, "RIGHT n", 95},
    };
    for (const auto& c : cases) {
        Track t;
        t.ed.cursor = c.from;
        const Outcome r = run(t, c.keys);
        EXPECT_EQ(t.ed.cursor, c.X) << c.keys << " from " << c.from;
        EXPECT_EQ(t.ed.message, message_for(*t.m[9], c.X)) << c.keys << " from " << c.from;
        EXPECT_EQ(r.rings1 + r.rings2, 0) << c.keys;
    }
    // Record 60 has three findings: the message names the first and counts the others.
    EXPECT_NE(message_for(*Track().m[9], 60).find("; 2 more"), std::string::npos);
}

TEST(Findings, ACleanFileGivesSignalTwoAndSaysSo) {
    for (const char* keys : {"n", "N", "F3 n"}) {
        Track t(false);
        t.ed.cursor = 42;
        const Outcome r = run(t, keys);
        EXPECT_EQ(r.rings2, 1) << keys;
        EXPECT_EQ(r.rings1, 0) << keys;
        EXPECT_EQ(t.ed.cursor, 42) << keys;
        EXPECT_EQ(t.ed.message, std::string(filenames[t.ed.slot]) + " is clean: no findings") << keys;
        EXPECT_FALSE(t.ed.marks) << keys;
    }
}

// Every change counts at once: a typed value, a fill, a copy, another file.
TEST(Findings, WorkedOutAgainAfterEveryChange) {
    struct Case {
        const char* keys;
        int X;  // reached by the last n from record 1
    } cases[] = {
        {"n c \"0\" ENTER HOME n", 60},
        {"n DEL c RIGHT*99 DEL \"0\" ENTER HOME n", 60},
        {"n DEL s RIGHT*99 DEL \"150\" ENTER HOME n*3", 95},
        {"n ALT-C DOWN ENTER HOME n", 60},
        {"n HOME F1 INS c RIGHT*99 INS F9 ENTER HOME n", 60},
        {"n HOME PGUP*5 c \"4\" ENTER HOME n*2", 51},
    };
    for (const auto& c : cases) {
        Track t;
        t.ed.cursor = 1;
        run(t, c.keys);
        EXPECT_EQ(t.ed.cursor, c.X) << c.keys;
    }
    // Another file has findings of its own, or none.
    Track t;
    run(t, "F1 n");
    EXPECT_EQ(t.ed.message, "maxpanic.lp is clean: no findings");
}

// The columns of rows 476 and 477 in colour 12.
std::set<int> marks(const dos::Framebuffer& fb) {
    std::set<int> xs;
    for (int x = 139; x <= 638; ++x) {
        const bool upper = fb.at(x, 476) == dos::LIGHTRED, lower = fb.at(x, 477) == dos::LIGHTRED;
        EXPECT_EQ(upper, lower) << x;
        if (upper) xs.insert(x);
    }
    EXPECT_EQ(test::count_in(fb, 139, 1, 638, 475, dos::LIGHTRED), 0);
    return xs;
}

TEST(Findings, MarksInTheColumnsOfTheRecordsWithFindings) {
    // The cursor on record 1: records 20, 60, 61 and 95 at scale 1, on both
    // sides and again where the lap repeats; at scale 8 the 32 records from
    // the cursor and the 31 before it.
    const std::set<int> zoom1 = {149, 150, 184, 209, 249, 250, 284, 309, 349, 350,
                                 384, 409, 449, 450, 484, 509, 549, 550, 584, 609};
    const std::set<int> zoom8 = {342, 542};
    struct Case {
        const char* keys;
        std::set<int> xs;
    } cases[] = {
        {"SHOT", {}},
        {"n HOME SHOT", zoom1},
        {"N HOME SHOT", zoom1},
        {"n HOME +*7 SHOT", zoom8},
        {"n SHOT", {}},  // under the message line
        {"n HOME k SHOT", {}},
        {"n HOME k k SHOT", zoom1},
        {"k SHOT", zoom1},
        {"k k n HOME SHOT", {}},
        {"n c \"0\" ENTER HOME SHOT", {149, 150, 184, 249, 250, 284, 349, 350, 384, 449, 450, 484, 549, 550, 584}},
        {"n HOME ESC", {}},  // the exit sequence clears the graph
    };
    for (const auto& c : cases) {
        Track t;
        t.ed.cursor = 1;
        dos::Framebuffer last;
        {
            test::Screen screen(c.keys);
            test::until_keys_end([&] { command_loop(t.ed); });
            last = screen.host().shots().empty() ? dos::framebuffer() : screen.host().shots().back();
        }
        EXPECT_EQ(marks(last), c.xs) << c.keys;
    }
}

}  // namespace
