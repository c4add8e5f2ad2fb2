#include "platform/letterbox.h"

#include <algorithm>

#include "platform/framebuffer.h"

namespace dos {

namespace {

constexpr int W = Framebuffer::WIDTH;
constexpr int H = Framebuffer::HEIGHT;

// The first output pixel, counted from the box, whose picture pixel is at
// least p along a side of `out` output pixels for `in` picture pixels.
int first_showing(int p, int out, int in) { return static_cast<int>((static_cast<long>(p) * out + in - 1) / in); }

}  // namespace

Rect letterbox(int w, int h) {
    int dw, dh;
    if (const int scale = std::min(w / W, h / H); scale >= 1) {
        dw = W * scale;
        dh = H * scale;
    } else if (static_cast<long>(w) * H <= static_cast<long>(h) * W) {
        dw = w;
        dh = std::max(1, w * H / W);
    } else {
        dh = h;
        dw = std::max(1, h * W / H);
    }
    return Rect{(w - dw) / 2, (h - dh) / 2, dw, dh};
}

std::optional<PicturePoint> picture_point(const Rect& box, int x, int y) {
    if (box.w <= 0 || box.h <= 0 || x < box.x || y < box.y || x >= box.x + box.w || y >= box.y + box.h) return std::nullopt;
    return PicturePoint{static_cast<int>(static_cast<long>(x - box.x) * W / box.w),
                        static_cast<int>(static_cast<long>(y - box.y) * H / box.h)};
}

Rect output_area(const Rect& box, const Rect& area) {
    const int x0 = first_showing(area.x, box.w, W), x1 = first_showing(area.x + area.w, box.w, W);
    const int y0 = first_showing(area.y, box.h, H), y1 = first_showing(area.y + area.h, box.h, H);
    return Rect{box.x + x0, box.y + y0, x1 - x0, y1 - y0};
}

}  // namespace dos
