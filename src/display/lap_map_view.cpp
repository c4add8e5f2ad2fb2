#include "display/lap_map_view.h"

#include <cmath>
#include <cstdio>

#include "platform/graphics.h"

using namespace dos;

namespace {

// The part of the segment inside rect, by Liang and Barsky's clipping; false
// when none of it is.
bool clip(double& x1, double& y1, double& x2, double& y2, const MapRect& r) {
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - r.left, r.right - x1, y1 - r.top, r.bottom - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    const double ax = x1 + t0 * dx, ay = y1 + t0 * dy;
    x2 = x1 + t1 * dx;
    y2 = y1 + t1 * dy;
    x1 = ax;
    y1 = ay;
    return true;
}

int pixel(double v) { return static_cast<int>(std::lround(v)); }

void stroke(double x1, double y1, double x2, double y2, int colour, const MapRect& rect) {
    if (!clip(x1, y1, x2, y2, rect)) return;
    setcolor(colour);
    line(pixel(x1), pixel(y1), pixel(x2), pixel(y2));
}

}  // namespace

void draw_map_picture(const MapPicture& picture, const MapRect& rect) {
    const DrawingState kept = drawing_state();
    setlinestyle(SOLID_LINE, 0, 1);
    // The road three pixels wide, so that it shows beside the line.
    constexpr int BRUSH[5][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& b : BRUSH)
        for (const auto& s : picture.road) stroke(s.x1 + b[0], s.y1 + b[1], s.x2 + b[0], s.y2 + b[1], s.colour, rect);
    for (const auto& s : picture.reference) stroke(s.x1, s.y1, s.x2, s.y2, s.colour, rect);
    for (const auto& s : picture.line) stroke(s.x1, s.y1, s.x2, s.y2, s.colour, rect);
    const auto& t = picture.start_tick;
    stroke(t.x1, t.y1, t.x2, t.y2, t.colour, rect);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(CENTER_TEXT, BOTTOM_TEXT);
    setcolor(LIGHTGRAY);
    for (const auto& label : picture.corners) {
        const int x = pixel(label.x), y = pixel(label.y) - 3;
        if (x - 12 < rect.left || x + 12 > rect.right || y - 8 < rect.top || y > rect.bottom) continue;
        char text[12];
        std::snprintf(text, sizeof text, "%d", label.number);
        outtextxy(x, y, text);
    }
    set_drawing_state(kept);
}

void draw_map_cursor(double x, double y, const MapRect& rect) {
    const DrawingState kept = drawing_state();
    setlinestyle(SOLID_LINE, 0, 1);
    stroke(x - 5, y, x + 5, y, WHITE, rect);
    stroke(x, y - 5, x, y + 5, WHITE, rect);
    set_drawing_state(kept);
}
