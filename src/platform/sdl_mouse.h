#pragma once
// SDL mouse events to the program's mouse input: a left click on the
// picture, and the wheel in whole notches. Pure functions of the events and
// the window's geometry, so they are testable without a window.

#include <SDL.h>

#include <optional>

#include "platform/input.h"
#include "platform/letterbox.h"

namespace dos::sdl {

// The window's size in its own coordinates (those of mouse events) and in
// pixels, with the picture's place in the pixels.
struct WindowGeometry {
    int w = 0, h = 0;
    int pixel_w = 0, pixel_h = 0;
    Rect box;
};

class MouseMapper {
public:
    // The input an event gives, if any; `ctrl` is whether Ctrl is held.
    std::optional<Input> feed(const SDL_Event& event, const WindowGeometry& window, bool ctrl);

private:
    float turned_ = 0;  // the part of a notch a smooth wheel has turned so far
};

}  // namespace dos::sdl
