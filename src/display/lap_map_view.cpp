#include "display/lap_map_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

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

// A path of strokes, each drawn in its own colour. At a whole lap's scale
// most strokes are shorter than a pixel; one that ends on the pixel where
// the last began is that pixel again and is left out.
void strokes(const std::vector<MapPicture::Stroke>& path, int dx, int dy, const MapRect& rect) {
    int last_x = -1, last_y = -1, last_colour = -1;
    for (const auto& s : path) {
        const int x = pixel(s.x2 + dx), y = pixel(s.y2 + dy);
        if (x == last_x && y == last_y && s.colour == last_colour && x == pixel(s.x1 + dx) && y == pixel(s.y1 + dy))
            continue;
        stroke(s.x1 + dx, s.y1 + dy, s.x2 + dx, s.y2 + dy, s.colour, rect);
        last_x = x;
        last_y = y;
        last_colour = s.colour;
    }
}

}  // namespace

void draw_map_picture(const MapPicture& picture, const MapRect& rect) {
    const DrawingState kept = drawing_state();
    setlinestyle(SOLID_LINE, 0, 1);
    // The road two pixels wide, so that it shows beside the line.
    constexpr int BRUSH[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (const auto& b : BRUSH) strokes(picture.road, b[0], b[1], rect);
    strokes(picture.reference, 0, 0, rect);
    strokes(picture.line, 0, 0, rect);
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
