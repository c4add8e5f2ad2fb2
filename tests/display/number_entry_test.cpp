#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/number_entry.h"
#include "platform/program_exit.h"
#include "support/test_support.h"

namespace {

constexpr int OFFSETS[20] = {100, 200, 300, 400, 400, 300, 300, 300, 300, 300,
                             300, 300, 300, 300, 300, 250, 200, 150, 100, 50};

struct KeyCase {
    const char* keys;  // one key byte
    int i, dot;
    int code;
    const char* after;  // the ten bytes of S after the call, from "abcdefghi"
    int signal;         // 0 none, 1 or 2
};

// Positions: full from 8; before the point at 5 to 7 without a point; open otherwise.
const KeyCase KEY_CASES[] = {
    {"ESC", 3, 0, GN_ESC, "\0bcdefghi", 0},
    {"ESC", 8, 1, GN_ESC, "\0bcdefghi", 0},
    {"ENTER", 0, 0, GN_ENTER, "\0bcdefghi", 0},
    {"ENTER", 8, 0, GN_ENTER, "abcdefgh\0", 0},
    {"BS", 0, 0, GN_BACKSPACE, " bcdefghi", 0},
    {"BS", 8, 0, GN_BACKSPACE, "abcdefgh ", 0},
    {"7", 0, 0, GN_ACCEPTED, "7bcdefghi", 0},
    {"7", 4, 0, GN_ACCEPTED, "abcd7fghi", 0},
    {"7", 5, 0, GN_IGNORED, "abcdefghi", 2},
    {"7", 5, 1, GN_ACCEPTED, "abcde7ghi", 0},
    {"7", 7, 1, GN_ACCEPTED, "abcdefg7i", 0},
    {"7", 8, 1, GN_IGNORED, "abcdefghi", 2},
    {"-", 0, 0, GN_ACCEPTED, "-bcdefghi", 0},
    {"-", 2, 0, GN_REFUSED, "ab defghi", 2},
    {"-", 5, 0, GN_IGNORED, "abcdefghi", 2},
    {"-", 8, 0, GN_IGNORED, "abcdefghi", 2},
    {".", 0, 0, GN_ACCEPTED, ".bcdefghi", 0},
    {".", 3, 1, GN_REFUSED, "abc efghi", 2},
    {".", 5, 0, GN_ACCEPTED, "abcde.ghi", 0},
    {".", 7, 0, GN_ACCEPTED, "abcdefg.i", 0},
    {".", 6, 1, GN_REFUSED, "abcdef hi", 2},
    {".", 8, 0, GN_IGNORED, "abcdefghi", 2},
    {"r", 0, 0, GN_R, "Rbcdefghi", 0},
    {"m", 5, 0, GN_M, "abcdeMghi", 0},
    {"i", 6, 1, GN_I, "abcdefIhi", 0},
    {"r", 8, 0, GN_IGNORED, "abcdefghi", 2},
    {"R", 0, 0, GN_IGNORED, "abcdefghi", 1},
    {"I", 4, 1, GN_IGNORED, "abcdefghi", 1},
    {"x", 5, 0, GN_IGNORED, "abcdefghi", 2},
    {"x", 6, 1, GN_IGNORED, "abcdefghi", 1},
    {"x", 8, 0, GN_IGNORED, "abcdefghi", 2},
    // The bytes of keys without a character, one call each.
    {"BYTE 0", 0, 0, GN_IGNORED, "abcdefghi", 1},
    {"BYTE 72", 0, 0, GN_IGNORED, "abcdefghi", 1},
    {"BYTE 45", 0, 0, GN_ACCEPTED, "-bcdefghi", 0},
    {"BYTE 46", 2, 0, GN_ACCEPTED, "ab.defghi", 0},
    {"BYTE 48", 1, 0, GN_ACCEPTED, "a0cdefghi", 0},
    {"BYTE 50", 1, 0, GN_ACCEPTED, "a2cdefghi", 0},
};

TEST(Getnumber, EachKeyAtEachPlace) {
    for (const auto& c : KEY_CASES) {
        SCOPED_TRACE(std::string(c.keys) + " at " + std::to_string(c.i) + ", dot " + std::to_string(c.dot));
        test::Screen screen(c.keys);
        char S[10] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 0};
        EXPECT_EQ(Getnumber(S, c.i, c.dot), c.code);
        EXPECT_EQ(std::string(S, 10), std::string(c.after, 9) + '\0');
        const auto& tones = screen.host().tones();
        EXPECT_EQ(test::count_signals(tones, 1), c.signal == 1 ? 1 : 0);
        EXPECT_EQ(test::count_signals(tones, 2), c.signal == 2 ? 1 : 0);
        if (c.signal == 0) {
            EXPECT_TRUE(tones.empty());
        }
    }
}

// A caller's loop: each accepted character moves on, a point sets dot.
struct Typed {
    std::string text;
    std::vector<int> codes;
};
Typed type_in(const std::string& keys, int dot) {
    test::Screen screen(keys);
    char S[10] = {};
    int i = 0;
    Typed t;
    try {
        for (;;) {
            const int r = Getnumber(S, i, dot);
            t.codes.push_back(r);
            if (r == GN_ACCEPTED) {
                if (S[i] == '.') dot = 1;
                ++i;
            }
            if (r == GN_ENTER || r == GN_ESC) break;
        }
    } catch (const dos::ProgramExit&) {
    }
    t.text = S;
    return t;
}

TEST(Getnumber, LongestTextsOfAnEntry) {
    struct Case {
        const char* keys;
        int dot;
        const char* text;
        std::vector<int> codes;
    } cases[] = {
        // A sixth digit before the point and a ninth character are refused.
        {"1 2 3 4 5 6 . 7 8 9 ENTER", 0, "12345.78", {0, 0, 0, 0, 0, 3, 0, 0, 0, 3, 2}},
        {"- 1 2 3 4 . 5 6 7 ENTER", 0, "-1234.56", {0, 0, 0, 0, 0, 0, 0, 0, 3, 2}},
        {"1 . 2 3 4 5 6 7 8 ENTER", 0, "1.234567", {0, 0, 0, 0, 0, 0, 0, 0, 3, 2}},
        {"1 . 5 . ENTER", 0, "1.5", {0, 0, 0, 4, 2}},
        // Whole numbers only: every point refused, digits up to position 7.
        {". 1 2 3 4 5 6 7 8 9 ENTER", 1, "12345678", {4, 0, 0, 0, 0, 0, 0, 0, 0, 3, 2}},
        {"1 2 ESC", 0, "", {0, 0, 1}},
        // A key without a character: its 0 is refused, its scan code taken as "-".
        {"ALT-X 5 ENTER", 0, "-5", {3, 0, 0, 2}},
        {"UP 5 ENTER", 0, "5", {3, 3, 0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const Typed t = type_in(c.keys, c.dot);
        EXPECT_EQ(t.text, c.text);
        EXPECT_EQ(t.codes, c.codes);
    }
}

TEST(Ring, TwentyStepsOfFiveMillisecondsThenSilence) {
    for (int signal : {1, 2}) {
        SCOPED_TRACE(signal);
        test::Screen screen;
        const auto start = screen.host().now_ms();
        Ring(signal);
        const auto& tones = screen.host().tones();
        ASSERT_EQ(tones.size(), 21u);
        for (int k = 0; k < 20; ++k) {
            EXPECT_EQ(tones[k].hz, (signal == 1 ? 600 : 1000) + OFFSETS[k]) << k;
            EXPECT_EQ(tones[k].ms, start + 5u * k) << k;
        }
        EXPECT_EQ(tones[20].hz, 0);
        EXPECT_EQ(tones[20].ms, start + 100);
        EXPECT_EQ(screen.host().now_ms(), start + 100);
        // Seen as well as heard, from its first step.
        EXPECT_EQ(screen.host().bells(), std::vector<std::uint64_t>{start});
    }
}

TEST(Ring, OtherValuesPlayNothing) {
    test::Screen screen;
    const auto start = screen.host().now_ms();
    for (int x : {0, 3, -1}) Ring(x);
    EXPECT_TRUE(screen.host().tones().empty());
    EXPECT_TRUE(screen.host().bells().empty());
    EXPECT_EQ(screen.host().now_ms(), start);
}

TEST(Ring, ReadySignalIsSignalTwoTwiceAHundredMillisecondsApart) {
    test::Screen screen;
    ready_signal();
    const auto& tones = screen.host().tones();
    ASSERT_EQ(tones.size(), 42u);
    EXPECT_EQ(test::count_signals(tones, 2), 2);
    EXPECT_EQ(tones[21].ms - tones[20].ms, 100u);
    EXPECT_EQ(screen.host().bells(), (std::vector<std::uint64_t>{tones[0].ms, tones[21].ms}));
}

}  // namespace
