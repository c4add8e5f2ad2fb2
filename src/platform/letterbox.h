#pragma once
// Where the 640x480 picture sits in a window, and which of its pixels a
// point of the window shows.

#include <optional>

namespace dos {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The picture in an output of w x h pixels: the largest whole-number scale
// that fits, centred; an output smaller than the picture gets the largest
// size that fits with the aspect kept.
Rect letterbox(int w, int h);

struct PicturePoint {
    int x, y;
};
// The picture pixel that output pixel (x, y) shows, or nothing in the borders.
std::optional<PicturePoint> picture_point(const Rect& box, int x, int y);

// The output pixels that show the picture pixels of `area`.
Rect output_area(const Rect& box, const Rect& area);

}  // namespace dos
