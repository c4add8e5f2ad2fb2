#pragma once
// SDL keyboard events to the bytes DOS's getch gives. Pure functions over
// SDL_Event values, so the table is testable without a window.

#include <SDL.h>

#include <string>
#include <string_view>

namespace dos::sdl {

// What a key asks of the host itself; such keys give the program nothing.
enum class HostAction { none, toggle_fullscreen, screenshot };

// The code page 437 code of a Unicode character, or -1 when it has none.
// Control characters have none: they come from keys, not from text.
int cp437_from_unicode(char32_t c);

// Code page 437 bytes of UTF-8 text. Characters without a code and
// malformed sequences are dropped.
std::string utf8_to_cp437(std::string_view utf8);

// Turns the event stream into key bytes, in order. Characters come from the
// text events, so every layout (AltGr included) gives what its keys show;
// keys without a character give 0 and their PC scan code.
class KeyMapper {
public:
    // Appends the event's bytes to `out` and says what the host must do.
    // With `busy` set (keys still wait unread) a key's auto-repeat is
    // dropped with its text, so holding a key never runs on after release.
    HostAction feed(const SDL_Event& event, std::string& out, bool busy = false);

private:
    // A key already given as a code (Alt or Ctrl with a letter): the text
    // event SDL may send right after it for the same press is dropped.
    bool drop_text_ = false;
};

}  // namespace dos::sdl
