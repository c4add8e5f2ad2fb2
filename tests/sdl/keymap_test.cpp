// SDL key and text events in, DOS key bytes out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl_keymap.h"

namespace {

using dos::sdl::HostAction;
using dos::sdl::KeyMapper;

// Builds one keyboard event from a zeroed SDL_Event, so a field not set here reads as 0. The type
// and key.state both derive from `down`, which keeps the two from disagreeing about press and
// release.
SDL_Event key(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, bool repeat = false, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    return e;
}

// A release carries the modifiers passed in, and none by default, as when Alt is let go before the
// letter.
SDL_Event up(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE) { return key(sym, scancode, mod, false, false); }

SDL_Event text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // SDL_strlcpy cuts the text to the event's fixed array and still terminates it, so a test
    // string has to be short to arrive whole.
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    return e;
}

SDL_Event quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

// A press as X11 reports it: the key, its text (if any), the release.
std::vector<SDL_Event> press(SDL_Keycode sym, SDL_Scancode sc, Uint16 mod, const char* typed = nullptr) {
    std::vector<SDL_Event> v{key(sym, sc, mod)};
    // The text goes between press and release because the mapper decides from the key press
    // whether the text that follows counts. A null `typed` means a key that sends no text event at
    // all.
    if (typed) v.push_back(text(typed));
    v.push_back(up(sym, sc, mod));
    return v;
}

// Each call starts a new KeyMapper, so a modifier or a dropped text from one case can't leak into
// the next. Within a call the mapper and `out` persist, and the result is the bytes of all the
// events in order.
std::string feed(const std::vector<SDL_Event>& events, std::vector<HostAction>* actions = nullptr) {
    KeyMapper mapper;
    std::string out;
    for (const auto& e : events) {
        const HostAction a = mapper.feed(e, out);
        // Only real actions are collected, so a test can compare the list without an entry for
        // each ordinary key.
        if (actions && a != HostAction::none) actions->push_back(a);
    }
    return out;
}

// The zero byte is built by count because a "\0" literal would convert to an empty string.
// scan(72) is two bytes, 0 and then 72.
std::string scan(int code) { return std::string(1, '\0') + static_cast<char>(code); }

struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    std::string bytes;
};

TEST(KeyMap, EventsGiveTheDosBytes) {
    // AltGr arrives in two forms, right Alt with the mode bit or left Ctrl with right Alt. Both
    // must let the text through, although Alt or Ctrl on its own turns a key into a scan code or a
    // control byte.
    const Uint16 GERMAN_ALTGR = KMOD_RALT | KMOD_MODE;
    const Uint16 WINDOWS_ALTGR = KMOD_LCTRL | KMOD_RALT;
    // Alt codes follow the key's position: keycode 0x0441 at the C position still gives 46. In the
    // Alt+S case no text follows the first press, so the mapper must not go on to swallow the
    // later "s". In the malformed text, C3 is dropped because "(" can't continue it, "(" itself is
    // kept, and the lone 80 is dropped. The euro literal is split before "b" because the hex
    // escape would otherwise take the b as another digit.
    const std::vector<Case> cases = {
        {"Alt+P, its text dropped", press(SDLK_p, SDL_SCANCODE_P, KMOD_LALT, "p"), scan(25)},
        {"Alt+S with no text event, then s", {key(SDLK_s, SDL_SCANCODE_S, KMOD_LALT), up(SDLK_s, SDL_SCANCODE_S), key(SDLK_s, SDL_SCANCODE_S), text("s")}, scan(31) + "s"},
        {"Alt+C on a layout without Latin letters", press(0x0441, SDL_SCANCODE_C, KMOD_LALT, "\xD1\x81"), scan(46)},
        {"Alt+Q and Alt+M", [] { auto v = press(SDLK_q, SDL_SCANCODE_Q, KMOD_LALT, "q"); for (auto& e : press(SDLK_m, SDL_SCANCODE_M, KMOD_LALT, "m")) v.push_back(e); return v; }(), scan(16) + scan(50)},
        {"German AltGr+8 types [", press(SDLK_8, SDL_SCANCODE_8, GERMAN_ALTGR, "["), "["},
        {"German AltGr+Q types @", press(SDLK_q, SDL_SCANCODE_Q, GERMAN_ALTGR, "@"), "@"},
        {"Windows AltGr (Ctrl with right Alt)+9 types ]", press(SDLK_9, SDL_SCANCODE_9, WINDOWS_ALTGR, "]"), "]"},
        {"+ and - typed with Shift", [] { auto v = press(SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_LSHIFT, "+"); for (auto& e : press(SDLK_MINUS, SDL_SCANCODE_MINUS, 0, "-")) v.push_back(e); return v; }(), "+-"},
        {"Ctrl+Z", press(SDLK_z, SDL_SCANCODE_Z, KMOD_LCTRL), "\x1a"},
        {"Ctrl+A with a stray text event", press(SDLK_a, SDL_SCANCODE_A, KMOD_RCTRL, "a"), "\x01"},
        {"Enter", press(SDLK_RETURN, SDL_SCANCODE_RETURN, 0), "\r"},
        {"keypad Enter", press(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM), "\r"},
        {"Esc, Backspace, Tab", [] { auto v = press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0); for (auto k : {SDLK_BACKSPACE, SDLK_TAB}) for (auto& e : press(k, SDL_GetScancodeFromKey(k), 0)) v.push_back(e); return v; }(), "\x1b\x08\x09"},
        {"space and digits come as text", [] { auto v = press(SDLK_SPACE, SDL_SCANCODE_SPACE, 0, " "); for (auto& e : press(SDLK_5, SDL_SCANCODE_5, 0, "5")) v.push_back(e); return v; }(), " 5"},
        {"keypad digit with Num Lock", press(SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, "8"), "8"},
        {"keypad 8 without Num Lock is Up", press(SDLK_KP_8, SDL_SCANCODE_KP_8, 0), scan(72)},
        {"keypad . without Num Lock is Del", press(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 0, "."), scan(83)},
        {"é", {text("\xC3\xA9")}, "\x82"},
        {"ß and ½", {text("\xC3\x9F\xC2\xBD")}, "\xE1\xAB"},
        {"€ has no code and is dropped", {text("a\xE2\x82\xAC" "b")}, "ab"},
        {"malformed UTF-8 is dropped", {text("\xC3(\x80x")}, "(x"},
        {"closing the window", {quit()}, "\x1b"},
    };
    for (const auto& c : cases) EXPECT_EQ(feed(c.events), c.bytes) << c.what;
}

TEST(KeyMap, KeysWithoutACharacterGiveTheirScanCodes) {
    const std::vector<std::pair<SDL_Keycode, int>> keys = {
        {SDLK_UP, 72}, {SDLK_DOWN, 80}, {SDLK_LEFT, 75}, {SDLK_RIGHT, 77}, {SDLK_HOME, 71}, {SDLK_END, 79},
        {SDLK_PAGEUP, 73}, {SDLK_PAGEDOWN, 81}, {SDLK_INSERT, 82}, {SDLK_DELETE, 83},
        {SDLK_F1, 59}, {SDLK_F2, 60}, {SDLK_F3, 61}, {SDLK_F4, 62}, {SDLK_F5, 63},
        {SDLK_F6, 64}, {SDLK_F7, 65}, {SDLK_F8, 66}, {SDLK_F9, 67}, {SDLK_F10, 68},
    };
    for (const auto& [sym, code] : keys) {
        // Num Lock does not touch the cursor block. Shift alone gives the
        // function keys their own codes, 84 to 93, as on a PC; it changes
        // nothing on the other keys, and Ctrl or Alt with it gives the plain key.
        const bool function_key = code >= 59 && code <= 68;
        const SDL_Scancode sc = SDL_GetScancodeFromKey(sym);
        EXPECT_EQ(feed(press(sym, sc, 0)), scan(code)) << SDL_GetKeyName(sym);
        // Num Lock is set along with Shift to show that it doesn't count as a modifier: F5 goes
        // from 63 to 88 either way, while Up stays 72.
        EXPECT_EQ(feed(press(sym, sc, KMOD_NUM | KMOD_LSHIFT)), scan(function_key ? code + 25 : code)) << SDL_GetKeyName(sym);
        EXPECT_EQ(feed(press(sym, sc, KMOD_RSHIFT)), scan(function_key ? code + 25 : code)) << SDL_GetKeyName(sym);
        EXPECT_EQ(feed(press(sym, sc, KMOD_LSHIFT | KMOD_LCTRL)), scan(code)) << SDL_GetKeyName(sym);
    }
}

// Every key of the number pad, with Num Lock on (its character, as text)
// and off (the cursor block's codes); the same table serves the page, whose
// host tells SDL the Num Lock state from the key's own character.
TEST(KeyMap, TheNumberPadAsOnAPc) {
    // `off` takes three forms: a zero byte and a scan code for a cursor key, the plain character
    // for an operator, and empty for 5, which gives nothing.
    struct Pad {
        SDL_Keycode sym;
        const char* typed;  // its text with Num Lock on
        std::string off;    // its bytes with Num Lock off
    };
    const std::vector<Pad> pad = {
        {SDLK_KP_0, "0", scan(82)}, {SDLK_KP_1, "1", scan(79)}, {SDLK_KP_2, "2", scan(80)}, {SDLK_KP_3, "3", scan(81)},
        {SDLK_KP_4, "4", scan(75)}, {SDLK_KP_5, "5", ""},       {SDLK_KP_6, "6", scan(77)}, {SDLK_KP_7, "7", scan(71)},
        {SDLK_KP_8, "8", scan(72)}, {SDLK_KP_9, "9", scan(73)}, {SDLK_KP_PERIOD, ".", scan(83)},
        {SDLK_KP_MINUS, "-", "-"},  {SDLK_KP_PLUS, "+", "+"},   {SDLK_KP_MULTIPLY, "*", "*"}, {SDLK_KP_DIVIDE, "/", "/"},
    };
    for (const auto& [sym, typed, off] : pad) {
        const SDL_Scancode sc = SDL_GetScancodeFromKey(sym);
        EXPECT_EQ(feed(press(sym, sc, KMOD_NUM, typed)), typed) << SDL_GetKeyName(sym) << " with Num Lock";
        // Off, the system may still send the character (as some do for 5).
        const bool cursor = !off.empty() && off[0] == '\0';
        // The operators still need their text event here, as it is the source of their byte.
        // Cursor keys and 5 are first tried without one.
        EXPECT_EQ(feed(press(sym, sc, KMOD_NONE, cursor || off.empty() ? nullptr : typed)), off) << SDL_GetKeyName(sym);
        if (cursor) {
            // The stray character must not be added to the code: 8 gives scan(72) alone, not
            // scan(72) and then "8".
            EXPECT_EQ(feed(press(sym, sc, KMOD_NONE, typed)), off) << SDL_GetKeyName(sym) << " with a stray text";
        }
    }
    // A typed value from the pad: minus, digits, point, Enter.
    std::vector<SDL_Event> value;
    for (const auto& [sym, typed] : std::vector<std::pair<SDL_Keycode, const char*>>{
             {SDLK_KP_MINUS, "-"}, {SDLK_KP_1, "1"}, {SDLK_KP_PERIOD, "."}, {SDLK_KP_5, "5"}, {SDLK_KP_ENTER, nullptr}})
        for (const auto& e : press(sym, SDL_GetScancodeFromKey(sym), KMOD_NUM, typed)) value.push_back(e);
    // All five presses pass through one mapper, and Enter's byte comes from the key itself since
    // it has no text.
    EXPECT_EQ(feed(value), "-1.5\r");
}

TEST(KeyMap, FullscreenAndScreenshotKeysGiveTheProgramNothing) {
    std::vector<HostAction> actions;
    // The second event is F11's auto-repeat. Five events go in, and only the two first presses may
    // yield an action.
    const std::string bytes = feed({key(SDLK_F11, SDL_SCANCODE_F11), key(SDLK_F11, SDL_SCANCODE_F11, 0, true),
                                    up(SDLK_F11, SDL_SCANCODE_F11), key(SDLK_F12, SDL_SCANCODE_F12),
                                    up(SDLK_F12, SDL_SCANCODE_F12)},
                                   &actions);
    EXPECT_EQ(bytes, "");
    // The held F11 toggles once.
    EXPECT_EQ(actions, (std::vector<HostAction>{HostAction::toggle_fullscreen, HostAction::screenshot}));
}

TEST(KeyMap, AutoRepeatWaitsUntilTheBufferIsRead) {
    // One mapper is used directly because the third argument, true while earlier keys are unread,
    // changes from event to event and the mapper has to remember a dropped repeat.
    KeyMapper mapper;
    std::string out;
    mapper.feed(key(SDLK_RIGHT, SDL_SCANCODE_RIGHT), out, false);
    mapper.feed(key(SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, true), out, true);  // dropped: keys still wait
    mapper.feed(key(SDLK_s, SDL_SCANCODE_S, 0, true), out, true);
    // A text event has no repeat flag, so the mapper can only drop this one by remembering the key
    // event before it.
    mapper.feed(text("s"), out, true);                                      // the dropped repeat's text
    EXPECT_EQ(out, scan(77));
    mapper.feed(key(SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, true), out, false);  // read: repeats again
    mapper.feed(key(SDLK_s, SDL_SCANCODE_S), out, true);                    // a new press is always kept
    // The new press ends the dropping, so this text passes even though the buffer is still unread.
    mapper.feed(text("s"), out, true);
    EXPECT_EQ(out, scan(77) + scan(77) + "s");
}

TEST(KeyMap, CodePage437) {
    EXPECT_EQ(dos::sdl::cp437_from_unicode(U'A'), 65);
    EXPECT_EQ(dos::sdl::cp437_from_unicode(U'\u00C7'), 128);  // first of the upper half
    EXPECT_EQ(dos::sdl::cp437_from_unicode(U'\u2591'), 176);  // shade
    EXPECT_EQ(dos::sdl::cp437_from_unicode(U'\u00A0'), 255);  // last
    // Tab and DEL give -1 like the characters the code page lacks. The cast makes a failure print
    // the code point as a number, 8364 for U+20AC.
    for (char32_t c : {U'\t', U'\x7F', U'\u20AC', U'\u0100', U'\U0001F600'}) EXPECT_EQ(dos::sdl::cp437_from_unicode(c), -1) << int(c);
}

}  // namespace
