// Shaping a range toward a goal (%, ~, b) with the fill's quantity and
// range steps, and the lap's time against the reference (d).

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "data/lap_stats.h"
#include "data/plausibility.h"
#include "data/shaping.h"
#include "display/layout.h"
#include "display/number_entry.h"
#include "display/signals.h"
#include "editor/commands.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

using namespace dos;

namespace {

// The range steps of the fill: the records from the cursor to where Del
// confirms, as indices; nothing on ESC.
struct Range {
    // Both are one less than the record numbers: the cursor moved from record 5 to record 9 gives
    // 4 and 8.
    int first, last;
};
std::optional<Range> choose_range(Editor& ed) {
    static const char* const range_lines[4] = {"Now, select the range", "by moving on the",
                                               "graph, and press DEL", "again, when ready."};
    // Read before select_range, which moves the cursor to the other end of the range.
    const int XE = ed.cursor;
    if (!select_range(ed, SCAN_DEL, range_lines)) return std::nullopt;
    return Range{XE - 1, ed.cursor - 1};
}

// The fill's number entry for a number from low to high: a value out of it,
// or ENTER with nothing typed, gives the limit signal and empties the entry.
// Nothing on ESC or a full field.
std::optional<double> read_bounded_number(Editor& ed, const char* line1, const char* line2, bool points, double low,
                                          double high) {
    // The graph is drawn again first, since choosing the range moved the cursor.
    draw_editor_graph(ed, ed.current_table());
    const char* const lines[4] = {line1, line2, nullptr, nullptr};
    prompt(lines);
    setcolor(LIGHTGRAY);
    line(EditorLayout::prompt_entry_underline);
    const NumberField field{EditorLayout::prompt_entry.x, EditorLayout::prompt_entry.y, 8, points, false, true};
    for (;;) {
        NumberText text;
        if (read_number(field, text.chars).end != EntryEnd::enter) return std::nullopt;
        char* end = nullptr;
        const double v = std::strtod(text.chars, &end);
        // The first test refuses an entry in which strtod finds no number, such as an empty one or
        // "-", the second anything left after the number. Both bounds count as inside: with -50 to
        // 50, "50" is taken and "50.5" is not.
        if (end != text.chars && *end == 0 && v >= low && v <= high) return v;
        limit_signal();
        setfillstyle(SOLID_FILL, BLACK);
        // Only the entry's cells are blanked, so the question above them stays for the next try.
        bar(EditorLayout::prompt_entry_cells(field.length));
    }
}

// Worked out from the table as it stands, so the callers ask once before their write and once
// after it to report both times.
double lap_time(Editor& ed) { return panel_stats(ed.current_table(), ed.N).lap; }

}  // namespace

// Each question can end the command, and nothing is written until the last one is answered.
void scale_range(Editor& ed) {
    const int f = choose_quantity("Which graph would you", "like to scale ? P/S/C");
    if (f < 0) return;
    const std::optional<Range> r = choose_range(ed);
    if (!r) return;
    const std::optional<double> percent =
        read_bounded_number(ed, "Now type the percent", "for this range (-50..50):", true, -50, 50);
    if (!percent) return;
    const double before = lap_time(ed);
    // The new values are worked out in full from the unchanged table before any is stored.
    // write_values takes the first record counted from 1, scaled_values takes indices from 0.
    write_values(ed, ChangeKind::scale, ed.slot, f, r->first + 1,
                 scaled_values(ed.current_table(), ed.N, f, r->first, r->last, *percent));
    ed.notify(scale_news(f, *percent, r->first + 1, r->last + 1, before, lap_time(ed)));
}

void smooth_range(Editor& ed) {
    const int f = choose_quantity("Which graph would you", "like to smooth ? P/S/C");
    if (f < 0) return;
    const std::optional<Range> r = choose_range(ed);
    if (!r) return;
    const std::optional<double> typed =
        read_bounded_number(ed, "Now type the radius", "for this range (1..50):", false, 1, 50);
    if (!typed) return;
    // The entry has already been held to 1 to 50, so the cast cannot overflow and the radius is at
    // least 1.
    const int radius = static_cast<int>(*typed);  // R: the records on each side that count
    const double before = lap_time(ed);
    write_values(ed, ChangeKind::smooth, ed.slot, f, r->first + 1,
                 smoothed_values(ed.current_table(), ed.N, f, r->first, r->last, radius));
    ed.notify(smooth_news(radius, r->first + 1, r->last + 1, before, lap_time(ed)));
}

void make_range_feasible(Editor& ed) {
    // The answer only decides whether to go on: the write below goes to SPEED.
    if (choose_quantity("Which graph would you", "like to make feasible ? S", true) < 0) return;
    const std::optional<Range> r = choose_range(ed);
    if (!r) return;
    const CheckLimits limits = game_limits(ed.game);
    const double before = lap_time(ed);
    // A game without one of the limits passes 0 for it.
    const FeasibleSpeeds shaped = feasible_speeds(ed.current_table(), ed.N, r->first, r->last,
                                                  limits.brake_g.value_or(0), limits.accel_g.value_or(0));
    write_values(ed, ChangeKind::feasible, ed.slot, SPEED, r->first + 1, shaped.values);
    ed.notify(feasible_news(r->first + 1, r->last + 1, shaped.lowered, before, lap_time(ed)));
    // One notice for each finding the shaping returned as outside, after the summary of the whole
    // range.
    for (const Finding& left : shaped.outside) ed.notify(outside_warning_news(left, ed.N));
}

// Compares with the reference on show or, when there is none, with the slot's table as loaded;
// with neither, the key is refused.
void show_time_delta(Editor& ed) {
    const MTRX* shown = ed.reference_table();
    const MTRX* reference = shown ? shown : ed.loaded[ed.slot].get();
    if (!reference) return refusal_signal();
    const double lap = lap_time(ed);
    const double ref = panel_stats(*reference, ed.N).lap;
    const std::vector<double> delta = time_deltas(ed.current_table(), *reference, ed.N);
    // A cursor beyond the end of the deltas reads as 0 instead of running past the vector.
    const double here = ed.cursor >= 1 && ed.cursor <= static_cast<int>(delta.size()) ? delta[ed.cursor - 1] : 0;
    ed.notify(time_delta_news(lap, ref, here));
}
