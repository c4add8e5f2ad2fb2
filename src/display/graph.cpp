#include "display/graph.h"

#include <algorithm>
#include <cmath>

#include "data/lap.h"
#include "display/layout.h"
#include "platform/graphics.h"

using namespace dos;

namespace {

constexpr int CURSOR_X = GraphLayout::cursor_x;
constexpr int LEFT_X = EditorLayout::graph_area.left, RIGHT_X = EditorLayout::graph_area.right;
constexpr int TOP_Y = EditorLayout::graph_area.top, BOTTOM_Y = EditorLayout::graph_area.bottom;

// Decimal text of a number of at most four characters (the record numbers
// and the axis labels), without the formatting machinery of the library.
void number(int v, char (&text)[5]) {
    char digits[4];
    int n = 0;
    unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
    do {
        digits[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0 && n < 4);
    int i = 0;
    if (v < 0 && n < 4) text[i++] = '-';
    while (n > 0 && i < 4) text[i++] = digits[--n];
    text[i] = 0;
}

constexpr int CURVE_COLOURS[3] = {YELLOW, CYAN, WHITE};
constexpr int REFERENCE_COLOURS[3] = {BROWN, BLUE, DARKGRAY};
constexpr int MARK_COLOUR = LIGHTRED;
constexpr int MARK_TOP = GraphLayout::mark_top, MARK_BOTTOM = GraphLayout::mark_bottom;

// The three points of record t in column x; the later colour wins.
void points(const MTRX& m, int t, int x, double base, int ZOOM, const int (&colours)[3]) {
    const auto& record = m[t - 1];
    for (int field = 0; field < 3; ++field) {
        const double v = record[field] * FACTOR[field];
        const double y = std::ceil(base - ZOOM * v);
        if (y >= TOP_Y && y <= BOTTOM_Y) putpixel(x, static_cast<int>(y), colours[field]);
    }
}

// Column x of record t: the reference under the curves, the mark below.
void column(const MTRX& m, int t, int x, double base, int ZOOM, const GraphExtras& extras) {
    if (extras.reference) points(*extras.reference, t, x, base, ZOOM, REFERENCE_COLOURS);
    points(m, t, x, base, ZOOM, CURVE_COLOURS);
    if (extras.marks && (*extras.marks)[static_cast<std::size_t>(t - 1)])
        for (int y = MARK_TOP; y <= MARK_BOTTOM; ++y) putpixel(x, y, MARK_COLOUR);
}

}  // namespace

void draw_distance_fields(int X, int N) {
    char text[5];
    setfillstyle(SOLID_FILL, BLACK);
    bar(EditorLayout::distance_fields);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(RIGHT_TEXT, TOP_TEXT);
    setcolor(LIGHTGRAY);
    number(X, text);
    outtextxy(EditorLayout::distance_reading, text);
    setcolor(DARKGRAY);
    number(N, text);
    outtextxy(EditorLayout::length_reading, text);
}

void draw_graph(const MTRX& m, int X, int Y, int ZOOM, int N, const GraphExtras& extras) {
    char text[5];

    setfillstyle(SOLID_FILL, BLACK);
    bar(EditorLayout::graph_area);
    draw_distance_fields(X, N);

    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(DARKGRAY);
    line(GraphLayout::cursor_line);
    const int y0 = GraphLayout::zero_y + GraphLayout::pan_step * Y;
    if (y0 >= TOP_Y && y0 <= BOTTOM_Y) {
        line(GraphLayout::zero_line_left(y0));
        line(GraphLayout::zero_line_right(y0));
    }
    outtextxy(GraphLayout::left_label, "L");
    outtextxy(GraphLayout::right_label, "R");

    settextjustify(RIGHT_TEXT, CENTER_TEXT);
    for (int v = -600; v <= 600; v += 20) {
        const int y = GraphLayout::zero_y - ZOOM * v + GraphLayout::pan_step * Y;
        if (y < TOP_Y || y > BOTTOM_Y) continue;
        line(GraphLayout::tick(y));
        number(v, text);
        outtextxy(GraphLayout::tick_label(y), text);
    }

    const double base = GraphLayout::zero_y + static_cast<double>(GraphLayout::pan_step) * Y;
    if (N < 1 || N > RECORDS || ZOOM < 1) {
        setcolor(BLACK);
        return;
    }
    // Column by column the record moves on by one, so the lap wraps by a
    // single step however often a short lap repeats.
    const int cursor = lap_record(X, N);
    for (int x = CURSOR_X, t = cursor; x <= RIGHT_X; x += ZOOM, t = lap_record(t + 1, N))
        column(m, t, x, base, ZOOM, extras);
    for (int x = CURSOR_X - ZOOM, t = lap_record(cursor - 1, N); x >= LEFT_X; x -= ZOOM, t = lap_record(t - 1, N))
        column(m, t, x, base, ZOOM, extras);

    setcolor(BLACK);
}

std::optional<int> graph_record_offset(int x, int y, int ZOOM) {
    if (x < LEFT_X || x > RIGHT_X || y < TOP_Y || y > BOTTOM_Y || ZOOM < 1) return std::nullopt;
    // Rounded to the nearest column, then kept to the columns drawn.
    const int from_cursor = x - CURSOR_X;
    int offset = (from_cursor + (from_cursor >= 0 ? ZOOM / 2 : -(ZOOM / 2))) / ZOOM;
    offset = std::max(offset, -((CURSOR_X - LEFT_X) / ZOOM));
    offset = std::min(offset, (RIGHT_X - CURSOR_X) / ZOOM);
    return offset;
}
