// Typed entry and adjust mode, called directly and through the command loop
// on real tables and the script host.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "edit_fixture.h"
#include "editor/command_loop.h"
#include "editor/commands.h"

using namespace edit_test;

namespace {

constexpr std::int32_t MAX32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t MIN32 = std::numeric_limits<std::int32_t>::min();

const char* name_of(int field) { return field == SPEED ? "speed" : field == CORIOLIS ? "coriolis" : "position"; }

int new_line_top(int field) { return field == POSITION ? 290 : field == SPEED ? 330 : 370; }

struct TypedCase {
    int field;
    const char* keys;
    std::optional<std::int32_t> stored;  // none: nothing stored
    int signal1 = 0;
    int signal2 = 0;
};

TEST(TypedEntry, StoresTheTypedValueRounded) {
    const TypedCase cases[] = {
        {SPEED, "1 2 . 5 ENTER", 7353},
        {POSITION, "3 ENTER", 17647},
        {CORIOLIS, "- . 5 ENTER", -500},
        {POSITION, "ENTER", 0},
        {SPEED, "- ENTER", 0},
        {CORIOLIS, ". ENTER", 0},
        // A point removed with backspace may be typed again.
        {POSITION, "1 . BS . 5 ENTER", 8824},
        {SPEED, "1 . BS . 5 ENTER", 882},
        {CORIOLIS, "1 . BS . 5 ENTER", 1500},
        // The letters belong to the range fill: neither shown nor kept.
        {POSITION, "1 r ENTER", 5882},
        {POSITION, "1 m 2 ENTER", 70588},
        // Ignored keys are asked again; a refused minus leaves nothing.
        {SPEED, "a 1 2 ENTER", 7059, 1, 0},
        {SPEED, "1 - 2 ENTER", 7059, 0, 1},
        {SPEED, "1 . 5 . ENTER", 882, 0, 1},
        {SPEED, "BS 1 2 ENTER", 7059},
        {POSITION, "1 2 BS BS 3 ENTER", 17647},
        // Eight characters fill the entry; it still waits for ENTER.
        {SPEED, "1 2 3 4 5 . 6 7 8 ENTER", 7262159, 0, 1},
        {SPEED, "1 2 ESC", std::nullopt},
        {CORIOLIS, "ESC", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(name_of(c.field)) + ": " + c.keys);
        Bench b;
        b.ed.cursor = 37;
        const auto before = b.snapshot();
        test::Screen screen(c.keys);
        ASSERT_TRUE(completes([&] { typed_entry(b.ed, c.field); }));
        const auto changed = b.changes(before);
        if (c.stored) {
            EXPECT_EQ(b.cur(37, c.field), *c.stored);
            EXPECT_LE(changed.size(), 1u) << changed.front();
        } else {
            EXPECT_TRUE(changed.empty()) << changed.front();
        }
        EXPECT_EQ(b.ed.cursor, 37);
        EXPECT_EQ(b.ed.repeat, RepeatMode{});
        EXPECT_EQ(test::count_signals(screen.host().tones(), 1), c.signal1);
        EXPECT_EQ(test::count_signals(screen.host().tones(), 2), c.signal2);
    }
}

TEST(TypedEntry, EchoesOnTheNewLineAndErasesTheLastCell) {
    for (int field : {POSITION, SPEED, CORIOLIS}) {
        SCOPED_TRACE(name_of(field));
        const int y = new_line_top(field);
        Bench b;
        test::Screen screen("1 2 . BS r");
        EXPECT_FALSE(completes([&] { typed_entry(b.ed, field); }));
        EXPECT_EQ(count(dos::LIGHTGRAY, 64, y + 9, 128, y + 9), 65);
        EXPECT_NE(dos::getpixel(63, y + 9), dos::LIGHTGRAY);
        EXPECT_NE(dos::getpixel(129, y + 9), dos::LIGHTGRAY);
        EXPECT_TRUE(cell_shows(64, y, '1'));
        EXPECT_TRUE(cell_shows(72, y, '2'));
        EXPECT_TRUE(cell_shows(80, y, ' '));  // the point, erased; the letter never drawn
        EXPECT_TRUE(cell_shows(88, y, ' '));
    }
}

struct AdjustCase {
    int field;
    std::int32_t start;
    int increase;
    const char* keys;
    std::int32_t raw;
    int increase_after;
    bool ends = true;  // false: the keys run out inside the mode
};

TEST(AdjustMode, StepsByTenToTheIncrease) {
    const AdjustCase cases[] = {
        {POSITION, 0, 0, "UP", 5882, 0, false},
        {POSITION, 0, 0, "UP UP", 11764, 0, false},
        {POSITION, 0, 0, "UP UP UP ENTER", 17646, 0},
        {POSITION, 0, 0, "UP UP UP ESC", 0, 0},
        {POSITION, 0, 0, "DOWN ENTER", -5882, 0},
        {SPEED, 10000, -2, "UP", 10006, -2, false},
        // Right wraps the exponent from -2 to 2: the next Up adds 100 mph.
        {SPEED, 10000, -2, "UP RIGHT UP ENTER", 68830, 2},
        {SPEED, 10000, -2, "UP RIGHT UP ESC", 10000, 2},
        {CORIOLIS, 0, 1, "LEFT", 0, 2, false},
        {CORIOLIS, 0, 1, "LEFT LEFT ENTER", 0, -2},
        {CORIOLIS, 0, 1, "LEFT LEFT UP UP ENTER", 20, -2},
        {CORIOLIS, 500, 0, "RIGHT RIGHT DOWN ENTER", 490, -2},
        // Steps beyond the 32-bit raw range keep the nearest raw value.
        {POSITION, 2147483000, 2, "UP ENTER", MAX32, 2},
        {POSITION, 2147483000, 2, "UP UP UP ENTER", MAX32, 2},
        {POSITION, -2147483000, 2, "DOWN DOWN ENTER", MIN32, 2},
        {SPEED, MAX32, 2, "UP ENTER", MAX32, 2},
        {SPEED, MIN32, 2, "DOWN ENTER", MIN32, 2},
        {CORIOLIS, MAX32, 0, "DOWN DOWN ESC", MAX32, 0},
        {CORIOLIS, MIN32, 0, "ENTER", MIN32, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(name_of(c.field)) + " from " + std::to_string(c.start) + ": " + c.keys);
        Bench b;
        b.ed.cursor = 120;
        b.ed.increase = c.increase;
        b.cur(120, c.field) = c.start;
        const auto before = b.snapshot();
        test::Screen screen(c.keys);
        EXPECT_EQ(completes([&] { adjust_mode(b.ed, c.field); }), c.ends);
        EXPECT_EQ(b.cur(120, c.field), c.raw);
        EXPECT_LE(b.changes(before).size(), 1u);
        EXPECT_EQ(b.ed.increase, c.increase_after);
        EXPECT_EQ(b.ed.cursor, 120);
        EXPECT_EQ(test::count_signals(screen.host().tones(), 1), 0);
    }
}

TEST(AdjustMode, GraphAndNewLineFollowEachStep) {
    Bench b;
    b.ed.cursor = 50;
    b.ed.increase = 1;
    b.cur(50, POSITION) = 0;
    test::Screen screen("UP");
    EXPECT_FALSE(completes([&] { adjust_mode(b.ed, POSITION); }));
    EXPECT_EQ(b.cur(50, POSITION), 58824);
    // 10 ft at the cursor column: row ceil(240 - 10.00008).
    EXPECT_EQ(dos::getpixel(390, 230), dos::WHITE);
    EXPECT_EQ(count(dos::LIGHTGRAY, 64, 299, 128, 299), 65);
    EXPECT_TRUE(cell_shows(64, 290, '1'));
    EXPECT_TRUE(cell_shows(72, 290, '0'));
    EXPECT_TRUE(cell_shows(80, 290, ' '));
}

TEST(AdjustMode, LeftRedrawsTheIncreaseIndicatorAtOnce) {
    Bench b;
    b.ed.increase = 1;
    test::Screen screen("LEFT LEFT");
    EXPECT_FALSE(completes([&] { adjust_mode(b.ed, CORIOLIS); }));
    EXPECT_EQ(b.ed.increase, -2);
    EXPECT_GT(count(dos::WHITE, 120, 400, 127, 407), 0);
    EXPECT_EQ(count(dos::WHITE, 88, 400, 119, 407), 0);
}

TEST(AdjustMode, OtherKeysAreRefusedWithSignal1) {
    Bench b;
    b.ed.cursor = 3;
    const auto before = b.snapshot();
    test::Screen screen("F1 a P HOME TAB 5 ESC");
    EXPECT_TRUE(completes([&] { adjust_mode(b.ed, SPEED); }));
    EXPECT_EQ(test::count_signals(screen.host().tones(), 1), 6);
    EXPECT_TRUE(b.changes(before).empty());
    EXPECT_EQ(b.ed.increase, 0);
}

// With AutoStep on, each command sets its repeat mode; a confirmed edit moves
// the cursor by the setting, ESC ends the chain where it stands.
TEST(AutoStep, CommandsSetTheRepeatModeAndMoveTheCursor) {
    struct Command {
        const char* name;
        void (*run)(Editor&, int);
        int field;
        const char* confirm;
        RepeatMode::Command repeat;
    };
    const Command commands[] = {
        {"p", typed_entry, POSITION, "5 ENTER", RepeatMode::typed_entry},
        {"s", typed_entry, SPEED, "5 ENTER", RepeatMode::typed_entry},
        {"c", typed_entry, CORIOLIS, "5 ENTER", RepeatMode::typed_entry},
        {"Alt-P", adjust_mode, POSITION, "ENTER", RepeatMode::adjust_mode},
        {"Alt-S", adjust_mode, SPEED, "ENTER", RepeatMode::adjust_mode},
        {"Alt-C", adjust_mode, CORIOLIS, "ENTER", RepeatMode::adjust_mode},
    };
    for (const auto& c : commands) {
        for (int autostep : {-1, 0, 1}) {
            SCOPED_TRACE(std::string(c.name) + " autostep " + std::to_string(autostep));
            {
                Bench b;
                b.ed.cursor = 10;
                b.ed.autostep = autostep;
                test::Screen screen(c.confirm);
                ASSERT_TRUE(completes([&] { c.run(b.ed, c.field); }));
                EXPECT_EQ(b.ed.repeat, (autostep ? RepeatMode{c.repeat, c.field} : RepeatMode{}));
                EXPECT_EQ(b.ed.cursor, 10 + autostep);
            }
            {
                Bench b;
                b.ed.cursor = 10;
                b.ed.autostep = autostep;
                test::Screen screen("ESC");
                ASSERT_TRUE(completes([&] { c.run(b.ed, c.field); }));
                EXPECT_EQ(b.ed.repeat, RepeatMode{});
                EXPECT_EQ(b.ed.cursor, 10);
            }
        }
    }
}

TEST(AutoStep, ChainsRunThroughTheCommandLoopUntilEsc) {
    struct Chain {
        const char* keys;
        int field;
        std::vector<std::pair<int, std::int32_t>> records;  // record, raw value afterwards
        int X;                                              // cursor afterwards (N is 200)
    };
    const Chain chains[] = {
        // Forward: 100 mph at record 5, then the entry at once asks at 6.
        {"RIGHT*4 TAB s 1 0 0 ENTER ESC", SPEED, {{5, 58824}, {6, seed(9, 6, SPEED)}}, 6},
        {"TAB s 1 ENTER 2 ENTER 3 ENTER ESC", SPEED, {{1, 588}, {2, 1176}, {3, 1765}, {4, seed(9, 4, SPEED)}}, 4},
        // Backward from record 1 wraps to record N.
        {"TAB TAB p 3 ENTER ESC", POSITION, {{1, 17647}, {200, seed(9, 200, POSITION)}}, 200},
        {"TAB TAB c 1 ENTER 2 ENTER ESC", CORIOLIS, {{1, 1000}, {200, 2000}, {199, seed(9, 199, CORIOLIS)}}, 199},
        // The adjust mode chains too; its ESC restores the record it is on.
        {"TAB ALT-P UP ENTER UP UP ENTER UP ESC", POSITION, {{1, 5882}, {2, 11764}, {3, 0}}, 3},
        {"TAB TAB ALT-S ENTER ESC", SPEED, {{1, seed(9, 1, SPEED)}, {200, seed(9, 200, SPEED)}}, 200},
    };
    for (const auto& c : chains) {
        SCOPED_TRACE(c.keys);
        Bench b;
        for (int r = 1; r <= 3; ++r) b.cur(r, POSITION) = 0;
        test::Screen screen(c.keys);
        EXPECT_FALSE(completes([&] { command_loop(b.ed); }));
        for (const auto& [record, raw] : c.records) EXPECT_EQ(b.cur(record, c.field), raw) << "record " << record;
        EXPECT_EQ(b.ed.cursor, c.X);
        EXPECT_EQ(b.ed.repeat, RepeatMode{});
        EXPECT_EQ(test::count_signals(screen.host().tones(), 1), 0);
    }
}

}  // namespace

namespace {

// The whole program: typed and stepped values of an AutoStep chain are
// written into race.lp on leaving with ENTER. The track's records hold speed
// 100000 + 100 x index + slot, coriolis 1000 x slot, position -5000 x slot.
TEST(ValueEditSession, ChainedEditsReachTheLpFile) {
    test::TempDir dir;
    const auto program = indy_game(dir);
    auto s = test::run_program(program, "e TAB s 1 2 . 5 ENTER 1 0 0 ENTER ESC ALT-C UP UP ENTER ESC  ESC ENTER");
    EXPECT_EQ(s->exit_code, 0);
    EXPECT_FALSE(s->host.keys_ended());
    using R = std::array<std::int32_t, 3>;
    EXPECT_EQ(lp_record(dir, "race.lp", 1), (R{7353, 9000, -45000}));
    EXPECT_EQ(lp_record(dir, "race.lp", 2), (R{58824, 9000, -45000}));
    EXPECT_EQ(lp_record(dir, "race.lp", 3), (R{100209, 11000, -45000}));
    EXPECT_EQ(lp_record(dir, "race.lp", 4), (R{100309, 9000, -45000}));  // the adjust mode's ESC
    EXPECT_EQ(lp_record(dir, "pace.lp", 1), (R{100005, 5000, -25000}));
}

}  // namespace
