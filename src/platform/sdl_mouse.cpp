#include "platform/sdl_mouse.h"

#include <algorithm>
#include <cmath>

namespace dos::sdl {

std::optional<Input> MouseMapper::feed(const SDL_Event& event, const WindowGeometry& window, bool ctrl) {
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        if (event.button.button != SDL_BUTTON_LEFT || window.w <= 0 || window.h <= 0) return std::nullopt;
        const int x = static_cast<int>(static_cast<long>(event.button.x) * window.pixel_w / window.w);
        const int y = static_cast<int>(static_cast<long>(event.button.y) * window.pixel_h / window.h);
        const auto point = picture_point(window.box, x, y);
        if (!point) return std::nullopt;  // a click on the borders
        Input click;
        click.kind = Input::CLICK;
        click.x = point->x;
        click.y = point->y;
        return click;
    }
    if (event.type != SDL_MOUSEWHEEL) return std::nullopt;
    float turn = event.wheel.preciseY;
    if (!std::isfinite(turn)) return std::nullopt;
    if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) turn = -turn;
    // A smooth wheel or a touchpad turns in fractions: they add up to
    // notches, and a turn the other way starts afresh.
    if ((turn > 0 && turned_ < 0) || (turn < 0 && turned_ > 0)) turned_ = 0;
    // More than any limit is away is as good as any more.
    turned_ = std::clamp(turned_ + turn, -1000.0f, 1000.0f);
    const float whole = std::trunc(turned_);
    if (whole == 0) return std::nullopt;
    turned_ -= whole;
    Input wheel;
    wheel.kind = ctrl ? Input::CTRL_WHEEL : Input::WHEEL;
    wheel.notches = static_cast<int>(whole);
    return wheel;
}

}  // namespace dos::sdl
