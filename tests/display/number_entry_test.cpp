/*
 * Feeds scripted keys to the number entry and checks results, tones and echo. Getnumber handles
 * one key: it edits the buffer S at index i and returns a code, while moving i on and remembering
 * a typed point is left to the caller. The first test checks single calls from a table, type_in
 * supplies the caller's loop for whole texts, and the last test runs read_number, which handles
 * the entire field and says how it ended.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/number_entry.h"
#include "platform/graphics.h"
#include "platform/program_exit.h"
#include "support/test_support.h"

using namespace number_entry_detail;

namespace {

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
        // Distinct letters make a stray write visible: a refused "-" at index 2 must change just
        // the c to a blank.
        char S[10] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 0};
        EXPECT_EQ(Getnumber(S, c.i, c.dot), c.code);
        // The length is given because the expected bytes may contain a zero, as after ESC, where a
        // plain C string would end at once.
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
// Types the keys into an empty buffer until ENTER or ESC, or until the script ends. A dot of 1
// from the start makes Getnumber refuse every point.
Typed type_in(const std::string& keys, int dot) {
    test::Screen screen(keys);
    char S[10] = {};
    int i = 0;
    Typed t;
    try {
        for (;;) {
            const int r = Getnumber(S, i, dot);
            t.codes.push_back(r);
            // Only an accepted key advances i, so what follows overwrites the blank of a refused
            // one: in "1 . 5 . ENTER" the second point leaves a blank at index 3, ENTER puts the
            // terminator there, and the text is 1.5.
            if (r == GN_ACCEPTED) {
                if (S[i] == '.') dot = 1;
                ++i;
            }
            if (r == GN_ENTER || r == GN_ESC) break;
        }
    } catch (const dos::ProgramExit&) {
    }
    // Copying stops at the first zero; ESC puts one at index 0, so the text is then empty.
    t.text = S;
    return t;
}

TEST(Getnumber, LongestTextsOfAnEntry) {
    struct Case {
        const char* keys;
        int dot;
        const char* text;
        // One number per call: 0 accepted, 1 ESC, 2 ENTER, 3 ignored, 4 refused. In the first row
        // the 6 meets index 5 without a point and gives 3, the point then takes that index, 7 and
        // 8 fill 6 and 7, and the 9 at index 8 gives 3 again.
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

// A whole field: what ends it, the text, the last letter, and what stays on
// the screen.
TEST(ReadNumber, EndsTextLetterAndEcho) {
    const struct {
        const char* keys;
        // The values are x, y, the number of characters that fit, and whether a point and letters
        // are taken. Without a point "1.2" becomes 12.
        NumberField field;
        // A full field changes the outcome: after 1234 in four places a further digit or ESC ends
        // in overflow, but ENTER still ends normally.
        EntryEnd end;
        const char* text;  // S up to its terminator, for an entry ended by ENTER
        // The last letter in lower case although S holds the capital; erasing it with BS gives 0
        // again.
        char letter;
        const char* shown;  // the characters left on the screen
    } cases[] = {
        {"\"12.5\" ENTER", {100, 200, 8, true, false}, EntryEnd::enter, "12.5", 0, "12.5"},
        {"\"1r\" ENTER", {100, 200, 8, true, false}, EntryEnd::enter, "1", 0, "1"},
        {"\"1r2\" ENTER", {100, 200, 8, true, true}, EntryEnd::enter, "1R2", 'r', "1R2"},
        {"\"1m\" BS \"2\" ENTER", {100, 200, 8, true, true}, EntryEnd::enter, "12", 0, "12"},
        {"\"1.\" BS \".5\" ENTER", {100, 200, 8, true, false}, EntryEnd::enter, "1.5", 0, "1.5"},
        {"BS \"7\" ESC", {100, 200, 8, true, false}, EntryEnd::esc, nullptr, 0, "7"},
        {"\"12345.67\" ESC", {100, 200, 8, true, false}, EntryEnd::overflow, nullptr, 0, "12345.67"},
        {"\"1.2\" ENTER", {100, 200, 4, false, false}, EntryEnd::enter, "12", 0, "12"},
        {"\"1234\" BS \"5\" ENTER", {100, 200, 4, false, false}, EntryEnd::enter, "1235", 0, "1235"},
        {"\"12345\"", {100, 200, 4, false, false}, EntryEnd::overflow, nullptr, 0, "1234"},
        {"\"1234\" ESC", {100, 200, 4, false, false}, EntryEnd::overflow, nullptr, 0, "1234"},
        {"\"1234-x\" ENTER", {100, 200, 4, false, false}, EntryEnd::enter, "1234", 0, "1234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        test::Screen screen(c.keys);
        char S[16] = {};
        NumberEntry entry{};
        try {
            entry = read_number(c.field, S);
        } catch (const dos::ProgramExit&) {
            ADD_FAILURE() << "the keys ran out";
            continue;
        }
        EXPECT_EQ(entry.end, c.end);
        EXPECT_EQ(entry.letter, c.letter);
        if (c.text) {
            EXPECT_STREQ(S, c.text);
        }
        // Copied now, because the reference session opened next draws through the same global
        // graphics calls.
        const dos::Framebuffer shown = dos::framebuffer();
        test::Screen reference;
        dos::setcolor(dos::LIGHTGRAY);
        dos::outtextxy(c.field.x, c.field.y, c.shown);
        // The window reaches one cell left of the field and ten cells from its start, so that
        // leftovers of an erased or excess character show up as well.
        for (int y = c.field.y; y < c.field.y + 9; ++y)
            for (int x = c.field.x - 8; x < c.field.x + 80; ++x)
                ASSERT_EQ(shown.at(x, y), reference.at(x, y)) << x << "," << y;
    }
}

}  // namespace
