// A software rasteriser with BGI drawing state over one palette framebuffer.
#include "platform/graphics.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/host.h"
#include "platform/run_reset.h"

namespace dos {

namespace {

constexpr int W = Framebuffer::WIDTH;
constexpr int H = Framebuffer::HEIGHT;

// Line patterns of the BGI styles, bit 15 first.
constexpr unsigned DOTTED_PATTERN = 0xCCCC;
// Read from the top bit, this is six pixels on, three off, four on, three off.
constexpr unsigned CENTER_PATTERN = 0xFC78;
constexpr unsigned DASHED_PATTERN = 0xF8F8;
constexpr int USERBIT_LINE = 4;

// The screen, the drawing state and the flags below are shared by all the calls here; drawing
// changes only this memory, and present hands it to the host.
Framebuffer fb;
DrawingState st;
bool graphics_open = false;
int result = grOk;
std::string error_text;
// The generation last given to the host; present skips the call while it equals the screen's.
std::uint64_t shown = 0;

// Per-pixel marks of the flood fill; all clear between calls.
std::vector<std::uint8_t> visited(static_cast<std::size_t>(W) * H, 0);

inline bool inside(int x, int y) { return x >= 0 && x < W && y >= 0 && y < H; }
inline std::uint8_t* row(int y) { return fb.pixels.data() + static_cast<std::size_t>(y) * W; }
inline void changed() { ++fb.generation; }

// Bresenham in closed form: step i of the major axis lies at the minor offset
// i*minor/major rounded half up, so both end points are drawn and a long line
// can be clipped to the screen without walking its hidden part.
void draw_line(int x1, int y1, int x2, int y2) {
    changed();
    const std::int64_t dx = std::llabs(static_cast<std::int64_t>(x2) - x1);
    const std::int64_t dy = std::llabs(static_cast<std::int64_t>(y2) - y1);
    const int sx = x2 >= x1 ? 1 : -1;
    const int sy = y2 >= y1 ? 1 : -1;
    const bool x_major = dx >= dy;
    const std::int64_t major = x_major ? dx : dy;
    const std::int64_t minor = x_major ? dy : dx;
    const std::int64_t m0 = x_major ? x1 : y1;
    const int ms = x_major ? sx : sy;
    const std::int64_t limit = x_major ? W : H;

    // Steps whose major coordinate is on the screen.
    std::int64_t lo = 0, hi = major;
    // Example: x from -100 to 99 has 199 steps, and lo becomes 100, so only steps 100 to 199 are
    // walked, for x 0 to 99.
    if (ms > 0) {
        lo = std::max<std::int64_t>(lo, -m0);
        hi = std::min<std::int64_t>(hi, limit - 1 - m0);
    } else {
        // Going down, step i lies at m0 - i, so the two limits swap roles.
        lo = std::max<std::int64_t>(lo, m0 - (limit - 1));
        hi = std::min<std::int64_t>(hi, m0);
    }
    const unsigned pattern = st.line_pattern & 0xFFFF;
    const auto c = static_cast<std::uint8_t>(st.colour);
    for (std::int64_t i = lo; i <= hi; ++i) {
        // The pattern is indexed by the step from the line's start, so clipping does not shift the
        // dashes and they repeat every 16 steps.
        if (pattern != 0xFFFF && !(pattern & (0x8000u >> (i & 15)))) continue;
        // From (0,0) to (4,2) the offsets are 0, 1, 1, 2, 2. A line of one point has major 0 and
        // must not divide by it.
        const std::int64_t off = major == 0 ? 0 : (2 * i * minor + major) / (2 * major);
        std::int64_t x, y;
        if (x_major) {
            x = x1 + sx * i;
            y = y1 + sy * off;
        } else {
            y = y1 + sy * i;
            x = x1 + sx * off;
        }
        // Only the major axis was clipped above, so the minor one can still leave the screen.
        if (x >= 0 && x < W && y >= 0 && y < H) row(static_cast<int>(y))[x] = c;
    }
}

int text_left(int x, int width) {
    switch (st.h_just) {
        // Text 24 pixels wide centred on x = 100 starts at 88.
        case CENTER_TEXT: return x - width / 2;
        case RIGHT_TEXT: return x - width;
        default: return x;
    }
}

int text_top(int y, int height) {
    switch (st.v_just) {
        case CENTER_TEXT: return y - height / 2;
        case BOTTOM_TEXT: return y - height;
        default: return y;
    }
}

// Both edges are included. The corners must come ordered, or nothing is drawn, and the caller
// raises the generation.
void fill_rect(int left, int top, int right, int bottom, std::uint8_t c) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, W - 1);
    bottom = std::min(bottom, H - 1);
    if (left > right || top > bottom) return;
    for (int y = top; y <= bottom; ++y) std::memset(row(y) + left, c, static_cast<std::size_t>(right - left + 1));
}

}  // namespace

void initgraph(int*, int*, const char*) {
    const std::uint64_t generation = fb.generation;
    // Pixels and drawing state are reset before the host is asked, so a failed start clears them
    // too.
    fb = Framebuffer{};
    fb.generation = generation + 1;  // a new start is always presented
    st = DrawingState{};
    error_text.clear();
    if (host().start_graphics(error_text)) {
        result = grOk;
        graphics_open = true;
    } else {
        result = grNotDetected;
        graphics_open = false;
    }
}

int graphresult() {
    // Reading the result resets it to grOk, so a caller that needs it twice must keep it.
    const int r = result;
    result = grOk;
    return r;
}

const char* grapherrormsg(int code) {
    if (code == grOk) return "No error";
    // The pointer is into error_text, so it holds only until the next initgraph or reset_graphics.
    if (code == grNotDetected && !error_text.empty()) return error_text.c_str();
    if (code == grNotDetected) return "Graphics hardware not detected";
    return "Graphics error";
}

void closegraph() {
    // Makes a second close harmless: the host is stopped once per successful start.
    if (!graphics_open) return;
    graphics_open = false;
    host().stop_graphics(fb);
}

void cleardevice() {
    changed();
    fb.pixels.fill(0);
    // Clearing also sends the pen to the top left; colours, line pattern and text settings stay.
    st.cx = 0;
    st.cy = 0;
}

// Only the low four bits count, so 17 selects colour 1; this keeps every index within the palette.
void setcolor(int colour) { st.colour = colour & 15; }
int getcolor() { return st.colour; }
DrawingState drawing_state() { return st; }
void set_drawing_state(const DrawingState& state) { st = state; }

void setfillstyle(int, int colour) { st.fill_colour = colour & 15; }

// The pattern argument matters only for USERBIT_LINE, the thickness is ignored, and an unknown
// style draws solid.
void setlinestyle(int style, unsigned pattern, int) {
    switch (style) {
        case 1: st.line_pattern = DOTTED_PATTERN; break;
        case 2: st.line_pattern = CENTER_PATTERN; break;
        case DASHED_LINE: st.line_pattern = DASHED_PATTERN; break;
        case USERBIT_LINE: st.line_pattern = pattern & 0xFFFF; break;
        default: st.line_pattern = 0xFFFF; break;
    }
}

void settextstyle(int, int, int size) { st.text_size = size <= 0 ? 1 : size; }

void settextjustify(int horizontal, int vertical) {
    st.h_just = horizontal;
    st.v_just = vertical;
}

void bar(int left, int top, int right, int bottom) {
    changed();
    // fill_rect draws nothing for reversed corners, so they are put in order first.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    fill_rect(left, top, right, bottom, static_cast<std::uint8_t>(st.fill_colour));
}

// Each side is its own line, so a dash pattern starts afresh at each corner.
void rectangle(int left, int top, int right, int bottom) {
    draw_line(left, top, right, top);
    draw_line(right, top, right, bottom);
    draw_line(right, bottom, left, bottom);
    draw_line(left, bottom, left, top);
}

void line(int x1, int y1, int x2, int y2) { draw_line(x1, y1, x2, y2); }

void moveto(int x, int y) {
    st.cx = x;
    st.cy = y;
}

void lineto(int x, int y) {
    draw_line(st.cx, st.cy, x, y);
    // The pen takes the requested end even when it is off the screen, so relative lines that
    // follow keep their shape.
    st.cx = x;
    st.cy = y;
}

void linerel(int dx, int dy) { lineto(st.cx + dx, st.cy + dy); }

int getx() { return st.cx; }
int gety() { return st.cy; }

void putpixel(int x, int y, int colour) {
    changed();
    if (inside(x, y)) row(y)[x] = static_cast<std::uint8_t>(colour & 15);
}

// Outside the screen this gives 0, which a caller cannot tell from a pixel of colour 0.
int getpixel(int x, int y) { return inside(x, y) ? fb.at(x, y) : 0; }

// Scanline fill with an explicit stack: each popped seed grows into its whole
// run on the row, and the rows above and below get one seed per open run.
void floodfill(int x, int y, int border) {
    // A start on the border colour or off the screen fills nothing. Any other colour counts as
    // open and is painted over.
    if (!inside(x, y) || fb.at(x, y) == (border & 15)) return;
    changed();
    const auto b = static_cast<std::uint8_t>(border & 15);
    const auto c = static_cast<std::uint8_t>(st.fill_colour);
    // The marks are needed besides the colour: a filled pixel whose colour is not the border's
    // would still look open, and the fill would never end.
    auto open_at = [&](int px, int py) {
        const std::size_t i = static_cast<std::size_t>(py) * W + px;
        return fb.pixels[i] != b && !visited[i];
    };
    int top = y, bottom = y;
    static std::vector<std::pair<int, int>> stack;  // kept to reuse its storage
    stack.clear();
    stack.emplace_back(x, y);
    while (!stack.empty()) {
        auto [sx, sy] = stack.back();
        stack.pop_back();
        // An earlier run may have covered this seed since it was pushed.
        if (!open_at(sx, sy)) continue;
        int l = sx, r = sx;
        while (l > 0 && open_at(l - 1, sy)) --l;
        while (r < W - 1 && open_at(r + 1, sy)) ++r;
        std::memset(row(sy) + l, c, static_cast<std::size_t>(r - l + 1));
        std::memset(visited.data() + static_cast<std::size_t>(sy) * W + l, 1, static_cast<std::size_t>(r - l + 1));
        top = std::min(top, sy);
        bottom = std::max(bottom, sy);
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= H) continue;
            const std::uint8_t* pix = row(ny);
            const std::uint8_t* seen = visited.data() + static_cast<std::size_t>(ny) * W;
            bool in_run = false;
            for (int px = l; px <= r; ++px) {
                const bool o = pix[px] != b && !seen[px];
                // Only the start of a run is pushed: open pixels 3 to 5 and 8 to 9 give seeds at 3
                // and 8, and each then grows both ways, even past l and r.
                if (o && !in_run) stack.emplace_back(px, ny);
                in_run = o;
            }
        }
    }
    // Marks were set only in rows top to bottom, so clearing these restores the all-clear state
    // the next fill relies on, without wiping the whole screen.
    std::memset(visited.data() + static_cast<std::size_t>(top) * W, 0, static_cast<std::size_t>(bottom - top + 1) * W);
}

void outtextxy(int x, int y, const char* text) {
    changed();
    const int size = st.text_size;
    const int cell = 8 * size;
    const int left = text_left(x, textwidth(text));
    const int top = text_top(y, textheight(text));
    const auto c = static_cast<std::uint8_t>(st.colour);
    int gx = left;
    for (const char* p = text; *p; ++p, gx += cell) {
        // gx only grows, so no later character can be visible; characters wholly left of the
        // screen are skipped instead, as later ones may show.
        if (gx >= W) break;
        if (gx + cell <= 0) continue;
        const std::uint8_t* g = glyph(static_cast<unsigned char>(*p));
        for (int r = 0; r < 8; ++r) {
            if (!g[r]) continue;
            for (int b = 0; b < 8; ++b) {
                // Clear bits leave the screen as it is, so text has a transparent background.
                if (!(g[r] & (0x80 >> b))) continue;
                if (size == 1) {
                    if (inside(gx + b, top + r)) row(top + r)[gx + b] = c;
                } else {
                    // Each font pixel becomes a square: at size 2 with gx = 10, bit 3 covers x 16
                    // and 17.
                    fill_rect(gx + b * size, top + r * size, gx + b * size + size - 1, top + r * size + size - 1, c);
                }
            }
        }
    }
}

// Every character takes a cell of 8 pixels times the size: "LAP" at size 2 is 48 wide.
int textwidth(const char* text) { return static_cast<int>(std::strlen(text)) * 8 * st.text_size; }
int textheight(const char*) { return 8 * st.text_size; }

const Framebuffer& framebuffer() { return fb; }

void present() {
    // Does nothing while graphics is closed or the generation has not moved, so calling it often
    // costs little.
    if (!graphics_open || fb.generation == shown) return;
    shown = fb.generation;
    host().present(fb);
}

// Returns to the state before any start, without telling the host. The generation and shown go
// back to 0 together; an old shown could equal a new generation, and that picture would be
// skipped.
void reset_graphics() {
    fb = Framebuffer{};
    st = DrawingState{};
    graphics_open = false;
    result = grOk;
    error_text.clear();
    shown = 0;
}

}  // namespace dos
