// Range fill, called directly on real tables and the script host.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "edit_fixture.h"
#include "editor/commands.h"

using namespace edit_test;

namespace {

constexpr std::int32_t MAX32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t MIN32 = std::numeric_limits<std::int32_t>::min();

const char* letter_of(int field) { return field == SPEED ? "s" : field == CORIOLIS ? "c" : "p"; }

struct FillCase {
    int field;
    int from, to;
    const char* value;  // the keys of the value entry
    // The new raw value of record r of the range from its old one.
    std::function<std::int64_t(std::int64_t old, int r)> rule;
    std::optional<std::int32_t> preset = std::nullopt;  // every record of the range set to this first
    std::optional<std::int32_t> preset_start = std::nullopt;  // record `from` set to this first
};

// The keys of a whole fill: the quantity, the range from the cursor, the value.
std::string fill_keys(const FillCase& c) {
    std::string keys = letter_of(c.field);
    if (c.to > c.from) keys += " RIGHT*" + std::to_string(c.to - c.from);
    return keys + " DEL " + c.value;
}

void check_fill(const FillCase& c) {
    SCOPED_TRACE(fill_keys(c));
    Bench b;
    b.ed.cursor = c.from;
    for (int r = c.from; r <= c.to && c.preset; ++r) b.cur(r, c.field) = *c.preset;
    if (c.preset_start) b.cur(c.from, c.field) = *c.preset_start;
    auto expected = b.snapshot();
    for (int r = c.from; r <= c.to; ++r) {
        auto& v = expected[9][r - 1][c.field];
        v = static_cast<std::int32_t>(c.rule(v, r));
    }
    test::Screen screen(fill_keys(c));
    ASSERT_TRUE(completes([&] { range_fill(b.ed); }));
    const auto wrong = b.changes(expected);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, first " << wrong.front();
    EXPECT_EQ(b.ed.cursor, c.to);
}

auto value(std::int64_t v) {
    return [v](std::int64_t, int) { return v; };
}
auto unchanged() {
    return [](std::int64_t old, int) { return old; };
}

TEST(Fill, FillsTheRangeByItsRule) {
    const FillCase cases[] = {
        {SPEED, 10, 20, "1 5 0 ENTER", value(88235)},
        {SPEED, 10, 20, "5 r ENTER", [](std::int64_t old, int) { return old + 2941; }},
        {POSITION, 10, 20, "2 m ENTER", [](std::int64_t old, int) { return 2 * old; }},
        {POSITION, 10, 20, "- 1 m ENTER", [](std::int64_t old, int) { return -old; }},
        // The product is cut toward zero on both sides (odd raw values).
        {CORIOLIS, 10, 13, "1 . 5 m ENTER", [](std::int64_t old, int) { return old * 3 / 2; }},
        {CORIOLIS, 10, 13, "- 1 . 5 m ENTER", [](std::int64_t old, int) { return -(old * 3 / 2); }},
        // The ramp from the first record of the range, 0.5 per record.
        {CORIOLIS, 100, 104, "0 . 5 i ENTER", [](std::int64_t, int r) { return 1000 + 500 * (r - 100); },
         std::nullopt, 1000},
        {SPEED, 10, 20, "ENTER", value(0)},
        {SPEED, 10, 20, "m 2 ENTER", value(0)},  // the letter before the number: no number
        {SPEED, 10, 20, "5 r BS ENTER", value(2941)},
        {SPEED, 10, 20, "r 5 BS ENTER", value(0)},
        {SPEED, 10, 20, "1 . BS . 5 ENTER", value(882)},  // a point again after its removal
        // The last letter decides; a backspace sets the mode back.
        {SPEED, 10, 20, "2 m 3 r ENTER", [](std::int64_t old, int) { return old + 1176; }},
        {SPEED, 10, 20, "5 r BS m ENTER", [](std::int64_t old, int) { return 5 * old; }},
        {SPEED, 30, 30, "7 ENTER", value(4118)},  // a single record
        {SPEED, 10, 20, "2 m ESC", unchanged()},
        {POSITION, 10, 20, "1 2 ESC", unchanged()},
    };
    for (const auto& c : cases) check_fill(c);
}

TEST(Fill, SumsProductsAndRampsSaturateAtTheRawLimits) {
    const FillCase cases[] = {
        {SPEED, 10, 12, "9 9 9 9 r ENTER", value(MAX32), 2147480000},
        {SPEED, 10, 12, "- 9 9 9 9 r ENTER", value(MIN32), -2147480000},
        {POSITION, 10, 12, "2 m ENTER", value(MAX32), 2000000000},
        {POSITION, 10, 12, "- 2 m ENTER", value(MIN32), 2000000000},
        {POSITION, 10, 12, "9 9 9 9 9 m ENTER", value(MIN32), -30000},
        {CORIOLIS, 10, 12, "- 1 m ENTER", value(MAX32), MIN32},  // -(-2^31) does not fit
        {CORIOLIS, 10, 12, "- 1 m ENTER", value(-MAX32), MAX32},
        {POSITION, 50, 52, "9 9 9 9 i ENTER",
         [](std::int64_t, int r) -> std::int64_t { return r == 50 ? 2147000000 : MAX32; }, std::nullopt,
         2147000000},
    };
    for (const auto& c : cases) check_fill(c);
}

// A ramp's increment may pass the limit while the sum with a low start
// still fits: it counts in full.
TEST(Fill, RampIncrementBeyondTheLimitCountsInFull) {
    Bench b;
    b.ed.cursor = 50;
    b.cur(50, POSITION) = -2147000000;
    test::Screen screen("p RIGHT*39 DEL 9 9 9 9 i ENTER");
    ASSERT_TRUE(completes([&] { range_fill(b.ed); }));
    const std::pair<int, std::int32_t> records[] = {
        {50, -2147000000}, {86, -29564706}, {87, 29252941}, {89, 146888235}};
    for (const auto& [r, raw] : records) EXPECT_EQ(b.cur(r, POSITION), raw) << "record " << r;
    EXPECT_EQ(b.cur(90, POSITION), seed(9, 90, POSITION));
}

TEST(Fill, EntryEchoesOnTheFourthPromptLine) {
    struct Case {
        const char* keys;
        const char* cells;  // what the cells from x 150 show
    };
    const Case cases[] = {
        {"5 r", "5R "},
        {"- 2 m", "-2M "},
        {"5 r BS", "5  "},
        {"1 . BS", "1  "},
        {"1 . 2 i BS BS", "1.  "},
        {"BS 7", "7 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Bench b;
        test::Screen screen(std::string("s DEL ") + c.keys);
        EXPECT_FALSE(completes([&] { range_fill(b.ed); }));
        EXPECT_EQ(count(dos::LIGHTGRAY, 150, 474, 214, 474), 65);
        EXPECT_NE(dos::getpixel(215, 474), dos::LIGHTGRAY);
        for (int k = 0; c.cells[k]; ++k) EXPECT_TRUE(cell_shows(150 + 8 * k, 465, c.cells[k])) << "cell " << k;
    }
}

TEST(Fill, RangeIsConfirmedByDelOnly) {
    Bench b;
    b.ed.cursor = 60;
    const auto before = b.snapshot();
    // Ctrl-Left (0, 115) is one refused key, not a 0 and an "s".
    test::Screen screen("P BYTE 0 BYTE 115 s RIGHT*3 INS LEFT*4 PGDN");
    EXPECT_FALSE(completes([&] { range_fill(b.ed); }));
    EXPECT_EQ(b.ed.cursor, 60);
    EXPECT_EQ(test::count_signals(screen.host().tones(), 1), 3);  // P, Ctrl-Left, Ins
    EXPECT_EQ(test::count_signals(screen.host().tones(), 2), 2);  // Left at the start, PgDn
    EXPECT_TRUE(b.changes(before).empty());
}

TEST(Fill, EscInEachStepChangesNothing) {
    for (const char* keys : {"ESC", "c RIGHT*5 ESC", "c RIGHT*5 DEL ESC", "c RIGHT*5 DEL - 3 i ESC"}) {
        SCOPED_TRACE(keys);
        Bench b;
        b.ed.cursor = 60;
        const auto before = b.snapshot();
        test::Screen screen(keys);
        ASSERT_TRUE(completes([&] { range_fill(b.ed); }));
        EXPECT_TRUE(b.changes(before).empty());
    }
}

TEST(Fill, PromptsOfEachStep) {
    struct Case {
        const char* keys;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {"Which graph would you", "like to fill in ? P/S/C"}},
        {"p", {"Now, select the range", "by moving on the", "graph, and press DEL", "again, when ready."}},
        {"p DEL", {"Now type the new value", "for this range:"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Bench b;
        test::Screen screen(c.keys);
        EXPECT_FALSE(completes([&] { range_fill(b.ed); }));
        EXPECT_EQ(prompt_pixels(), prompt_reference(c.lines));
    }
}

}  // namespace

namespace {

// The whole program: a product beyond the raw range is written as the
// nearest raw value, not wrapped round.
TEST(FillSession, SaturatedProductReachesTheLpFile) {
    test::TempDir dir;
    test::TrackLayout layout;
    layout.value = [](int slot, int index) {
        return std::array<std::int32_t, 3>{2000000000 - index, 1000 * slot, -5000 * slot};
    };
    const auto program = indy_game(dir, layout);
    auto s = test::run_program(program, "e DEL s DEL 2 m ENTER  PGDN DEL s RIGHT DEL - 3 m ENTER  ESC ENTER");
    EXPECT_EQ(s->exit_code, 0);
    EXPECT_FALSE(s->host.keys_ended());
    using R = std::array<std::int32_t, 3>;
    EXPECT_EQ(lp_record(dir, "race.lp", 1), (R{MAX32, 9000, -45000}));
    EXPECT_EQ(lp_record(dir, "race.lp", 2), (R{2000000000 - 1, 9000, -45000}));
    // PgDn from record 1 reaches 91: the range 91 to 92.
    EXPECT_EQ(lp_record(dir, "race.lp", 90), (R{2000000000 - 89, 9000, -45000}));
    EXPECT_EQ(lp_record(dir, "race.lp", 91), (R{MIN32, 9000, -45000}));
    EXPECT_EQ(lp_record(dir, "race.lp", 92), (R{MIN32, 9000, -45000}));
    EXPECT_EQ(lp_record(dir, "race.lp", 93), (R{2000000000 - 92, 9000, -45000}));
}

}  // namespace
