// SDL mouse events in, the program's mouse input out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl_mouse.h"

namespace {

using dos::Input;
using dos::sdl::MouseMapper;
using dos::sdl::WindowGeometry;

// Turns clicks and wheel turns into the program's mouse input and checks them as short strings.
// feed() passes the events of a case through one MouseMapper together with the window's geometry,
// which is needed to get from window coordinates to a pixel of the 640x480 picture. Sharing the
// mapper matters for the wheel, where fractions of a notch carry over between events. An event
// that yields no input leaves nothing in the string.
SDL_Event button(int x, int y, Uint8 which = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = which;
    e.button.state = SDL_PRESSED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event wheel(float y, bool flipped = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = y;
    // The whole-number field is cut towards zero, so wheel(0.4f) has y = 0 and only preciseY holds
    // the movement.
    e.wheel.y = static_cast<Sint32>(y);
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}

// A window of w x h in its coordinates and pw x ph pixels.
WindowGeometry window(int w, int h, int pw, int ph) { return {w, h, pw, ph, dos::letterbox(pw, ph)}; }

// Inputs written compactly: C<x>,<y> a click, M<n> the wheel, Z<n> with Ctrl.
std::string feed(const std::vector<SDL_Event>& events, const WindowGeometry& g, bool ctrl = false) {
    MouseMapper mouse;
    std::string out;
    for (const auto& e : events) {
        const auto in = mouse.feed(e, g, ctrl);
        if (!in) continue;
        if (!out.empty()) out += ' ';
        // A kind other than these three is written as "?", which matches no expected string and so
        // fails the case.
        if (in->kind == Input::CLICK) out += "C" + std::to_string(in->x) + "," + std::to_string(in->y);
        else out += (in->kind == Input::WHEEL ? "M" : in->kind == Input::CTRL_WHEEL ? "Z" : "?") + std::to_string(in->notches);
    }
    return out;
}

TEST(Mouse, ClicksOnThePictureGiveItsPixel) {
    // The picture fits twice, 1280x960, leaving 64 rows: 32 above and 32 below, so it covers y 32
    // to 991. Click (301,233) gives x = 301/2 = 150 and y = (233-32)/2 = 100.
    const WindowGeometry twice = window(1280, 1024, 1280, 1024);  // borders above and below
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        WindowGeometry geometry;
        std::string inputs;
    };
    const std::vector<Case> cases = {
        {"corners", {button(0, 32), button(1279, 991)}, twice, "C0,0 C639,479"},
        {"one picture pixel is two window pixels", {button(301, 233), button(300, 232)}, twice, "C150,100 C150,100"},
        {"borders", {button(640, 31), button(640, 992)}, twice, ""},
        {"other buttons", {button(640, 500, SDL_BUTTON_RIGHT), button(640, 500, SDL_BUTTON_MIDDLE)}, twice, ""},
        // A window of 640x512 points in 1280x1024 pixels (a display scaled twice).
        {"points to pixels", {button(0, 16), button(319, 255)}, window(640, 512, 1280, 1024), "C0,0 C319,239"},
        {"once, with borders all round", {button(315, 260), button(314, 260), button(954, 739)}, window(1270, 1000, 1270, 1000),
         "C0,0 C639,479"},
    };
    for (const auto& c : cases) EXPECT_EQ(feed(c.events, c.geometry), c.inputs) << c.what;
}

TEST(Mouse, TheWheelInWholeNotches) {
    const WindowGeometry g = window(640, 480, 640, 480);
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        std::string inputs;
    };
    // Three turns of 0.4 make 1.2: one notch out, 0.2 kept, and 0.9 more makes 1.1 for the second.
    // In the turn back, a plain sum 0.75 - 0.5 + 0.75 would reach 1 and give a notch; dropping the
    // remainder at each change of direction gives none.
    const std::vector<Case> cases = {
        {"notches away and towards", {wheel(1), wheel(3), wheel(-2)}, "M1 M3 M-2"},
        {"a flipped wheel", {wheel(1, true)}, "M-1"},
        {"fractions add up", {wheel(0.4f), wheel(0.4f), wheel(0.4f), wheel(0.9f)}, "M1 M1"},
        {"a turn back starts afresh", {wheel(0.75f), wheel(-0.5f), wheel(0.75f)}, ""},
        {"sideways only", {wheel(0)}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(feed(c.events, g), c.inputs) << c.what;
    EXPECT_EQ(feed({wheel(2), wheel(-1)}, g, true), "Z2 Z-1") << "with Ctrl: the zoom";
}

}  // namespace
