// Range fill (Del): one quantity over a range of the current file becomes a
// value, a sum, a product or a ramp.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "data/mtrx.h"
#include "display/layout.h"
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

// The fill modes, chosen by the letter typed after the number: r a sum, m a
// product, i a ramp; none a value.
enum Rel { VALUE, SUM, PRODUCT, RAMP };

Rel rel_of(char letter) {
    switch (letter) {
    case 'r': return SUM;
    case 'm': return PRODUCT;
    case 'i': return RAMP;
    default: return VALUE;
    }
}

}  // namespace

void range_fill(Editor& ed) {
    const int f = choose_quantity("Which graph would you", "like to fill in ? P/S/C");
    if (f < 0) return;
    const int XE = ed.cursor;

    static const char* const range_lines[4] = {"Now, select the range", "by moving on the",
                                               "graph, and press DEL", "again, when ready."};
    if (!select_range(ed, SCAN_DEL, range_lines)) return;
    const int XV = ed.cursor;

    draw_editor_graph(ed, ed.current_table());
    static const char* const value_lines[4] = {"Now type the new value", "for this range:", nullptr, nullptr};
    prompt(value_lines);
    setcolor(LIGHTGRAY);
    line(EditorLayout::prompt_entry_underline);
    NumberText text;
    const NumberEntry entry =
        read_number({EditorLayout::prompt_entry.x, EditorLayout::prompt_entry.y, 8, true, true}, text.chars);
    if (entry.end != EntryEnd::enter) return;
    const Rel rel = rel_of(entry.letter);

    // A letter after the number ends it; one before it leaves no number: 0.
    const double v = text.value();
    const double factor = FACTOR[f];
    const MTRX& table = ed.current_table();
    const std::int64_t start = table[XE - 1][f];
    std::vector<std::int32_t> values;
    for (int r = XE; r <= XV; ++r) {
        const std::int32_t raw = table[r - 1][f];
        switch (rel) {
        case VALUE: values.push_back(CEIL(v / factor)); break;
        case SUM: values.push_back(saturate(raw + round_wide(v / factor))); break;
        case PRODUCT: values.push_back(product(raw, v)); break;
        case RAMP: values.push_back(saturate(start + round_wide((r - XE) * v / factor))); break;
        }
    }
    write_values(ed, ChangeKind::fill, ed.slot, f, XE, values);
}
