// Copy between files, called directly on real tables and the script host.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/lap.h"
#include "edit_fixture.h"
#include "editor/command_loop.h"
#include "editor/commands.h"

using namespace edit_test;

namespace {

TEST(Copy, SingleRecordIntoAnotherFileWhichBecomesCurrent) {
    Bench b;
    b.ed.cursor = 7;
    const auto before = b.snapshot();
    test::Screen screen("p INS F1 ENTER");
    ASSERT_TRUE(completes([&] { copy_between_files(b.ed); }));
    EXPECT_EQ(b.at(1, 7, POSITION), seed(9, 7, POSITION));
    // The one record, and its copy in the clipboard (slot 11).
    const std::vector<std::string> expected = {
        "1/7/2: " + std::to_string(seed(1, 7, 2)) + " -> " + std::to_string(seed(9, 7, 2)),
        "11/7/2: 0 -> " + std::to_string(seed(9, 7, 2))};
    EXPECT_EQ(b.changes(before), expected);
    EXPECT_EQ(b.ed.slot, 1);
    EXPECT_EQ(b.ed.cursor, 7);
}

struct PasteCase {
    const char* keys;  // from the cursor at `from` in slot 9
    int from, to;      // the range
    int target, at;    // target slot and paste position
    int field;
};

// The chosen field of the target receives the range, wrapping from record N
// to record 1; nothing else of any table changes.
TEST(Copy, PastesTheRangeAtThePosition) {
    const PasteCase cases[] = {
        // 100..110 at N - 5 fills N - 5 .. N and 1 .. 5.
        {"s RIGHT*10 INS F2 PGUP*8 RIGHT*5 ENTER", 100, 110, 2, 195, SPEED},
        // One file, overlapping: 105..125 receive the old 100..120.
        {"c RIGHT*20 INS F9 LEFT*15 ENTER", 100, 120, 9, 105, CORIOLIS},
        {"p RIGHT*20 INS F9 LEFT*25 ENTER", 100, 120, 9, 95, POSITION},
        // Paste positions reached by wrapping left from 1 and by PgDn.
        {"p RIGHT*2 INS F4 HOME LEFT*102 ENTER", 100, 102, 4, 200, POSITION},
        {"s INS F5 PGDN*11 ENTER", 100, 100, 5, 190, SPEED},
        // Pan and zoom on the way change nothing of the paste.
        {"c RIGHT UP + INS F3 - DOWN RIGHT ENTER", 100, 101, 3, 102, CORIOLIS},
    };
    const int N = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Bench b(N);
        b.ed.cursor = c.from;
        auto expected = b.snapshot();
        const auto source = expected[9];
        for (int r = c.from; r <= c.to; ++r) {
            const int t = lap_record(r + c.at - c.from, N);
            expected[c.target][t - 1][c.field] = source[r - 1][c.field];
            expected[11][r - 1][c.field] = source[r - 1][c.field];
        }
        test::Screen screen(c.keys);
        ASSERT_TRUE(completes([&] { copy_between_files(b.ed); }));
        EXPECT_TRUE(b.changes(expected).empty()) << b.changes(expected).front();
        EXPECT_EQ(b.ed.slot, c.target);
        EXPECT_EQ(b.ed.cursor, c.at);
        EXPECT_EQ(b.ed.zoom, 1);
        EXPECT_EQ(b.ed.pan, 0);
    }
}

TEST(Copy, RangeStopsAtItsStartAndAtTheEndOfTheLap) {
    struct Case {
        int from;
        const char* keys;  // after the quantity
        int X;
        int signal2;
        int signal1 = 0;
    };
    const Case cases[] = {
        {50, "LEFT", 50, 1},
        {50, "RIGHT LEFT LEFT", 50, 1},
        {199, "RIGHT RIGHT", 200, 1},
        {50, "RIGHT*10 PGDN", 50, 1},  // ten after the start: to the start, with the limit signal
        {50, "RIGHT*11 PGDN", 51, 0},
        {50, "PGDN", 50, 1},
        {189, "PGUP", 199, 0},
        {190, "PGUP", 200, 1},
        {195, "PGUP RIGHT", 200, 2},
        {50, "HOME END F1 DEL ENTER a", 50, 0, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + ": " + c.keys);
        Bench b;
        b.ed.cursor = c.from;
        const auto before = b.snapshot();
        test::Screen screen(std::string("s ") + c.keys);
        EXPECT_FALSE(completes([&] { copy_between_files(b.ed); }));
        EXPECT_EQ(b.ed.cursor, c.X);
        EXPECT_EQ(test::count_signals(screen.host().tones(), 2), c.signal2);
        EXPECT_EQ(test::count_signals(screen.host().tones(), 1), c.signal1);
        EXPECT_TRUE(b.changes(before).empty());
    }
}

TEST(Copy, PanAndZoomKeepTheirLimitsInTheSelections) {
    Bench b;
    b.ed.zoom = 8;
    b.ed.pan = 120;
    test::Screen screen("p + UP - INS F1 UP DOWN");
    EXPECT_FALSE(completes([&] { copy_between_files(b.ed); }));
    // + and Up refused at their limits; - clamps the pan to the new limit.
    EXPECT_EQ(b.ed.zoom, 7);
    EXPECT_EQ(b.ed.pan, 104);
    EXPECT_EQ(test::count_signals(screen.host().tones(), 2), 3);
}

TEST(Copy, TenthFileOnlyInTenFileGames) {
    {
        Bench b(200, GameCode::NASCAR1);
        b.ed.cursor = 3;
        const auto before = b.snapshot();
        test::Screen screen("p INS F10");
        EXPECT_FALSE(completes([&] { copy_between_files(b.ed); }));
        EXPECT_EQ(test::count_signals(screen.host().tones(), 1), 1);
        EXPECT_TRUE(b.changes(before).empty());
        // The prompt of the target step stays.
        EXPECT_EQ(prompt_pixels(), prompt_reference({"Now, select which file", "would you like to",
                                                     "update, by pressing", "the key F1...F9."}));
    }
    {
        Bench b(200, GameCode::NASCAR2);
        b.ed.cursor = 3;
        test::Screen screen("p INS F10 ENTER");
        ASSERT_TRUE(completes([&] { copy_between_files(b.ed); }));
        EXPECT_EQ(b.at(10, 3, POSITION), seed(9, 3, POSITION));
        EXPECT_EQ(b.ed.slot, 10);
        EXPECT_EQ(test::count_signals(screen.host().tones(), 1), 0);
    }
}

// The file panel line of a slot is lit (colour 7) or dark.
bool panel_lit(int slot) { return count(dos::LIGHTGRAY, 16, 50 + 10 * slot, 130, 57 + 10 * slot) > 0; }

TEST(Copy, EscInAnyStepChangesNoTable) {
    struct Case {
        const char* keys;
        bool clip_changed;
    };
    const Case cases[] = {
        {"ESC", false},
        {"P a ESC", false},
        {"c RIGHT*3 ESC", false},
        {"c RIGHT*3 INS F5 ESC", true},
        {"c RIGHT*3 INS ESC", false},
        {"p RIGHT*3 INS F3 LEFT*9 ESC", true},
        {"s INS F9 RIGHT ESC", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Bench b;
        b.ed.cursor = 20;
        const auto before = b.snapshot();
        test::Screen screen(c.keys);
        ASSERT_TRUE(completes([&] { copy_between_files(b.ed); }));
        for (const auto& change : b.changes(before)) EXPECT_TRUE(c.clip_changed && change.rfind("11/", 0) == 0) << change;
        EXPECT_EQ(b.ed.slot, 9);
        // Cancelled at the paste position, the panel marks the current file again.
        if (c.clip_changed) {
            EXPECT_TRUE(panel_lit(9));
            for (int s = 1; s <= 8; ++s) EXPECT_FALSE(panel_lit(s)) << s;
        }
    }
}

TEST(Copy, TargetIsMarkedAndCurLinesShowTheSource) {
    Bench b;
    b.ed.cursor = 40;
    test::Screen screen("s RIGHT INS F1");
    EXPECT_FALSE(completes([&] { copy_between_files(b.ed); }));
    EXPECT_TRUE(panel_lit(1));
    EXPECT_FALSE(panel_lit(9));
    // The graphs show the target at the cursor: its speed 170.70 mph lies on
    // row ceil(240 - 170.697).
    EXPECT_EQ(dos::getpixel(390, 70), dos::YELLOW);
    const auto shown = mask(dos::LIGHTGRAY, 55, 280, 130, 380);
    b.ed.slot = 1;
    show_current_values(b.ed);
    ASSERT_NE(mask(dos::LIGHTGRAY, 55, 280, 130, 380), shown);  // the files differ there
    b.ed.slot = 9;
    show_current_values(b.ed);
    EXPECT_EQ(mask(dos::LIGHTGRAY, 55, 280, 130, 380), shown);
}

TEST(Copy, PromptsOfEachStep) {
    struct Case {
        const char* keys;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {"Which graph would you", "like to copy ? P/S/C"}},
        {"c RIGHT", {"Now, select the range", "by moving on the", "graph, and press INS", "again, when ready."}},
        {"c INS F7", {"Now, select the position,", "where to copy datas by", "moving on the graph, and",
                      "press ENTER, when ready."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Bench b;
        test::Screen screen(c.keys);
        EXPECT_FALSE(completes([&] { copy_between_files(b.ed); }));
        EXPECT_EQ(prompt_pixels(), prompt_reference(c.lines));
    }
}

}  // namespace

namespace {

// The whole program: a copy into maxpanic and a fill of the pasted range
// reach maxpanic.lp; race.lp, the source, stays as it was. The track's
// records hold speed 100000 + 100 x index + slot.
TEST(CopySession, PasteAndFillReachTheTargetLpFile) {
    test::TempDir dir;
    const auto program = indy_game(dir);
    const std::string race_before = test::read_file(dir.path() + "/tracks/indy/race.lp");
    auto s = test::run_program(program, "e INS s RIGHT*4 INS F1 PGUP*9 ENTER  DEL s RIGHT*2 DEL 5 r ENTER  ESC ENTER");
    EXPECT_EQ(s->exit_code, 0);
    EXPECT_FALSE(s->host.keys_ended());
    for (int r = 95; r <= 100; ++r) {
        SCOPED_TRACE(r);
        const int source_index = r - 95;  // race records 1 to 5 at 95 to 99
        const std::int32_t pasted = 100000 + 100 * source_index + 9;
        const std::int32_t speed = r <= 97 ? pasted + 2941 : r <= 99 ? pasted : 100000 + 100 * (r - 1) + 1;
        EXPECT_EQ(lp_record(dir, "maxpanic.lp", r), (std::array<std::int32_t, 3>{speed, 1000, -5000}));
    }
    EXPECT_EQ(lp_record(dir, "maxpanic.lp", 94)[SPEED], 100000 + 100 * 93 + 1);
    EXPECT_EQ(test::read_file(dir.path() + "/tracks/indy/race.lp"), race_before);
}

}  // namespace
