// Range fill (Del): one quantity over a range of the current file becomes a
// value, a sum, a product or a ramp.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "data/mtrx.h"
#include "display/graph.h"
#include "display/number_entry.h"
#include "editor/commands.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

using namespace dos;

namespace {

constexpr std::int64_t RAW_MIN = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t RAW_MAX = std::numeric_limits<std::int32_t>::max();

// A sum or product that leaves the raw range keeps the nearest raw value
// instead of wrapping round.
std::int32_t saturate(std::int64_t n) {
    return static_cast<std::int32_t>(n < RAW_MIN ? RAW_MIN : (n > RAW_MAX ? RAW_MAX : n));
}

// CEIL's rounding without its 32-bit bound: a ramp's increment may pass the
// bound while the sum with the start value still fits.
std::int64_t round_wide(double n) {
    if (n > static_cast<double>(RAW_MIN) && n < static_cast<double>(RAW_MAX)) return CEIL(n);
    n = std::clamp(n, -1e15, 1e15);
    const double down = std::floor(n);
    return static_cast<std::int64_t>(n - down >= 0.5 ? down + 1 : down);
}

std::int32_t product(std::int32_t raw, double v) {
    const double p = std::trunc(raw * v);
    if (p >= static_cast<double>(RAW_MAX)) return static_cast<std::int32_t>(RAW_MAX);
    if (p <= static_cast<double>(RAW_MIN)) return static_cast<std::int32_t>(RAW_MIN);
    return static_cast<std::int32_t>(p);
}

// The fill modes, chosen by the letter typed after the number.
enum Rel { VALUE = 0, SUM = 1, PRODUCT = 2, RAMP = 3 };

// The value entry on the fourth prompt line. False unless ENTER ended it;
// rel is the mode of the last letter, unless a backspace followed it.
bool enter_value(char* T, int& rel) {
    setcolor(LIGHTGRAY);
    line(150, 474, 214, 474);
    int i = 0, dot = 0, code = GN_IGNORED;
    rel = VALUE;
    do {
        code = Getnumber(T, i, dot);
        if (code == GN_IGNORED) continue;
        if (T[i] == '.') dot = 1;
        if (code == GN_BACKSPACE) {
            setfillstyle(SOLID_FILL, BLACK);
            bar(142 + 8 * i, 465, 150 + 8 * i, 473);
            if (i > 0 && T[i - 1] == '.') dot = 0;
            rel = VALUE;
            if (i > 0) --i;
        }
        if (code == GN_ACCEPTED || code == GN_R || code == GN_M || code == GN_I) {
            const char ch[2] = {T[i], 0};
            setcolor(LIGHTGRAY);
            outtextxy(150 + 8 * i, 465, ch);
            ++i;
        }
        if (code == GN_R) rel = SUM;
        if (code == GN_M) rel = PRODUCT;
        if (code == GN_I) rel = RAMP;
    } while (code != GN_ESC && code != GN_ENTER && i < 9);
    return code == GN_ENTER;
}

}  // namespace

void range_fill(Editor& ed) {
    const int f = choose_quantity("Which graph would you", "like to fill in ? P/S/C");
    if (f < 0) return;
    const int XE = ed.X;

    static const char* const range_lines[4] = {"Now, select the range", "by moving on the",
                                               "graph, and press DEL", "again, when ready."};
    if (!select_range(ed, SCAN_DEL, range_lines)) return;
    const int XV = ed.X;

    Drawing(ed.tomb(), ed.X, ed.Y, ed.ZOOM, ed.N);
    static const char* const value_lines[4] = {"Now type the new value", "for this range:", nullptr, nullptr};
    prompt(value_lines);
    int rel = VALUE;
    if (!enter_value(ed.T, rel)) return;

    // A letter after the number ends it; one before it leaves no number: 0.
    const double v = std::strtod(ed.T, nullptr);
    const double factor = FACTOR[f];
    MTRX& tomb = ed.tomb();
    const std::int64_t start = tomb[XE - 1][f];
    for (int r = XE; r <= XV; ++r) {
        std::int32_t& raw = tomb[r - 1][f];
        switch (rel) {
        case VALUE: raw = CEIL(v / factor); break;
        case SUM: raw = saturate(raw + round_wide(v / factor)); break;
        case PRODUCT: raw = product(raw, v); break;
        case RAMP: raw = saturate(start + round_wide((r - XE) * v / factor)); break;
        }
    }
}
