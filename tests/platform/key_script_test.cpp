/*
 * Checks how dos::parse_key_script turns a text script into key, wait, screenshot and mouse
 * events, and what it reports when a script is refused. Both tests walk a table of script and
 * expected text. Accepted scripts have their events flattened to one line by a helper, so a whole
 * sequence is compared as a string; refused ones must give no events and exactly the listed
 * message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_script.h"

namespace {

using dos::ScriptEvent;

// Events written compactly: a number is a KEY, W<n> a WAIT, S a SHOT, L a
// CAPSLOCK;
// mouse actions C<x>,<y> a click, M<n> the wheel, Z<n> the wheel with Ctrl.
std::string show(const std::vector<ScriptEvent>& events) {
    std::string s;
    for (const auto& e : events) {
        // The space goes only between events, so an empty list stays "" and matches the cases that
        // expect no events.
        if (!s.empty()) s += ' ';
        if (e.kind == ScriptEvent::MOUSE) {
            const dos::Input& m = e.mouse;
            // Appended piece by piece: a literal + string gives a false -Wrestrict in mingw-w64's Release build.
            if (m.kind == dos::Input::CLICK) {
                s += 'C';
                s += std::to_string(m.x);
                s += ',';
                s += std::to_string(m.y);
            } else {
                // A mouse kind not handled here shows as '?', which no expected text contains, so
                // it fails the comparison instead of passing as a wheel event.
                s += m.kind == dos::Input::WHEEL ? 'M' : m.kind == dos::Input::CTRL_WHEEL ? 'Z' : '?';
                s += std::to_string(m.notches);
            }
            // Without this the last else below would append e.value to the mouse text as well.
            continue;
        }
        // Not part of the else chain below: a WAIT gets its prefix here and its number from the
        // last else, so WAIT 250 becomes "W250", while a plain key gets the number alone.
        if (e.kind == ScriptEvent::WAIT) s += "W";
        if (e.kind == ScriptEvent::SHOT) s += "S";
        else if (e.kind == ScriptEvent::CAPS_LOCK) s += "L";
        else s += std::to_string(e.value);
    }
    return s;
}

struct Case {
    const char* script;
    // The text from show() in the first test, the full error message in the second.
    const char* events;
};

TEST(KeyScript, TokensGiveTheirBytes) {
    // An extended key is two events, a 0 and then its code, and a repeat covers the pair: RIGHT*3
    // gives 0 77 three times. With arguments, the repeat may follow the name or the last number.
    const Case cases[] = {
        {"a 5 + [ . *", "97 53 43 91 46 42"},
        {"ESC ENTER TAB BS SPACE CLOSE", "27 13 9 8 32 27"},
        {"UP DOWN LEFT RIGHT HOME END", "0 72 0 80 0 75 0 77 0 71 0 79"},
        {"PGUP PGDN INS DEL", "0 73 0 81 0 82 0 83"},
        {"F1 F2 F9 F10", "0 59 0 60 0 67 0 68"},
        {"SHIFT-F1 SHIFT-F2 SHIFT-F9 shift-f10", "0 84 0 85 0 92 0 93"},
        {"ALT-P ALT-S ALT-C ALT-Q ALT-A ALT-M ALT-Z", "0 25 0 31 0 46 0 16 0 30 0 50 0 44"},
        {"CTRL-A CTRL-Z", "1 26"},
        {"BYTE 0 BYTE 255 BYTE 65", "0 255 65"},
        {"enter alt-p f10", "13 0 25 0 68"},  // names in any case
        {"\"ab c\"", "97 98 32 99"},
        {R"("q\"x\\y")", "113 34 120 92 121"},
        {R"("a\b")", "97 92 98"},  // a lone backslash is itself
        {"\"\"", ""},
        {"RIGHT*3", "0 77 0 77 0 77"},
        {"a*3 \"ab\"*2 BYTE 7*2", "97 97 97 97 98 97 98 7 7"},
        {"**2 \"x*2\"", "42 42 120 42 50"},
        {"WAIT 250 SHOT a", "W250 S 97"},
        {"CAPSLOCK A capslock*2", "L 65 L L"},  // the letters as written, the lock a state apart
        {"CLICK 0 0 CLICK 639 479 click 12 300", "C0,0 C639,479 C12,300"},
        {"WHEEL 3 WHEEL -1 CTRL-WHEEL 1000 ctrl-wheel -1000", "M3 M-1 Z1000 Z-1000"},
        {"CLICK 10 20*2 WHEEL -1*3 CTRL-WHEEL*2 1", "C10,20 C10,20 M-1 M-1 M-1 Z1 Z1"},
        {"a # comment ESC\nb #\n  # whole line\nc", "97 98 99"},
        {"\r\n a\t\r\nb \r\n", "97 98"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string error;
        auto events = dos::parse_key_script(c.script, error);
        // ASSERT leaves the test here, since the next line dereferences the result.
        ASSERT_TRUE(events.has_value()) << c.script << ": " << error;
        EXPECT_EQ(show(*events), c.events) << c.script;
    }
}

TEST(KeyScript, ErrorsNameTheTokenAndItsLine) {
    const Case cases[] = {
        {"a\nb\nFOO", "line 3: unknown token: FOO"},
        {"ab", "line 1: unknown token: ab"},
        {"ALT-1", "line 1: unknown token: ALT-1"},
        {"CTRL-AA", "line 1: unknown token: CTRL-AA"},
        {"F11", "line 1: unknown token: F11"},
        {"F0", "line 1: unknown token: F0"},
        {"SHIFT-F11", "line 1: unknown token: SHIFT-F11"},
        {"SHIFT-F0", "line 1: unknown token: SHIFT-F0"},
        {"SHIFT-A", "line 1: unknown token: SHIFT-A"},
        {"a#", "line 1: unknown token: a#"},
        {"\n\nBYTE 256", "line 3: needs a byte from 0 to 255: BYTE 256"},
        {"BYTE x", "line 1: needs a byte from 0 to 255: BYTE x"},
        {"BYTE -1", "line 1: needs a byte from 0 to 255: BYTE -1"},
        {"a\nWAIT", "line 2: missing its number: WAIT"},
        {"WAIT soon", "line 1: needs milliseconds: WAIT soon"},
        {"\n\"open text\nmore", "line 2: text without its closing quote: \"open text"},
        {"\"ab\"c", "line 1: unknown token: \"ab\"c"},
        {"\"ab\ncd\"x", "line 1: unknown token: \"ab..."},
        {"a*1000000", "line 1: repeated too often: a*1000000"},
        {"RIGHT*x", "line 1: unknown token: RIGHT*x"},
        {"CLICK 640 0", "line 1: needs a point of the picture, x from 0 to 639 and y from 0 to 479: CLICK 640"},
        {"a\nCLICK 5\n480", "line 3: needs a point of the picture, x from 0 to 639 and y from 0 to 479: CLICK 5 480"},
        {"CLICK -1 5", "line 1: needs a point of the picture, x from 0 to 639 and y from 0 to 479: CLICK -1"},
        {"CLICK 5", "line 1: missing its number: CLICK 5"},
        {"WHEEL 0", "line 1: needs notches from 1 to 1000 or -1 to -1000: WHEEL 0"},
        {"CTRL-WHEEL -1001", "line 1: needs notches from 1 to 1000 or -1 to -1000: CTRL-WHEEL -1001"},
        {"WHEEL up", "line 1: needs notches from 1 to 1000 or -1 to -1000: WHEEL up"},
        {"WHEEL --1", "line 1: needs notches from 1 to 1000 or -1 to -1000: WHEEL --1"},
        {"CTRL-WHEELS 1", "line 1: unknown token: CTRL-WHEELS"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by an earlier script can't satisfy this one.
        std::string error;
        EXPECT_FALSE(dos::parse_key_script(c.script, error).has_value()) << c.script;
        EXPECT_EQ(error, c.events) << c.script;
    }
}

}  // namespace
