// Comparing in the editor: another file, or the current one as loaded, as
// reference curves under the current ones (Shift-F1 to Shift-F10, o, r),
// and the jump from one record with a plausibility finding to the next (n,
// N) with the marks of those records under the graph (k).

#include <algorithm>
#include <string>

#include "data/compare.h"
#include "display/graph.h"
#include "display/panel.h"
#include "display/signals.h"
#include "display/value_fields.h"
#include "editor/commands.h"
#include "platform/keyboard.h"

using namespace dos;

int slot_of_shifted_function_key(int scan, GameCode type) {
    if (scan < SCAN_SHIFT_F1 || scan > SCAN_SHIFT_F10) return NO_SLOT;
    return slot_of_function_key(scan - SCAN_SHIFT_F1 + SCAN_F1, type);
}

void show_reference(Editor& ed, int slot) {
    ed.reference = slot;
    ed.notify(std::string("Reference: ") + filenames[slot]);
}

void show_loaded_reference(Editor& ed) {
    const MTRX* loaded = ed.loaded[ed.slot].get();
    if (!loaded) {
        refusal_signal();
        return;
    }
    ed.reference = Editor::LOADED_REFERENCE;
    const int differ = compare_tables(*loaded, ed.current_table(), ed.N).differing;
    std::string text = std::string("Reference: ") + filenames[ed.slot] + " as loaded, ";
    if (differ == 0) text += "no record differs";
    else if (differ == 1) text += "1 record differs";
    else text += std::to_string(differ) + " records differ";
    ed.notify(std::move(text));
}

void jump_to_finding(Editor& ed, int direction) {
    const auto& list = ed.findings.of(ed.current_table(), ed.N, ed.game);
    if (list.empty()) {
        limit_signal();
        ed.notify(std::string(filenames[ed.slot]) + " is clean: no findings");
        return;
    }
    if (!ed.marks_chosen) ed.marks = ed.marks_chosen = true;
    // The findings come in record order; past the last comes the first.
    const int cursor = ed.cursor - 1;
    const auto next = std::find_if(list.begin(), list.end(), [&](const Finding& f) { return f.record > cursor; });
    const auto previous =
        std::find_if(list.rbegin(), list.rend(), [&](const Finding& f) { return f.record < cursor; });
    const int record = direction > 0 ? (next != list.end() ? next : list.begin())->record
                                     : (previous != list.rend() ? previous : list.rbegin())->record;
    ed.cursor = record + 1;
    // The record's first finding, and how many more it has.
    const auto at_record = [&](const Finding& f) { return f.record == record; };
    std::string text = finding_text(*std::find_if(list.begin(), list.end(), at_record));
    if (const auto more = std::count_if(list.begin(), list.end(), at_record) - 1; more > 0)
        text += "; " + std::to_string(more) + " more";
    ed.notify(std::move(text));
}

void draw_editor_graph(Editor& ed, const MTRX& m) {
    GraphExtras extras;
    extras.reference = ed.reference_table();
    if (ed.marks) {
        ed.findings.of(m, ed.N, ed.game);
        extras.marks = &ed.findings.marked();
    }
    draw_graph(m, ed.cursor, ed.pan, ed.zoom, ed.N, extras);
}

void show_current_values(Editor& ed) { draw_value_fields(ed.current_table(), ed.reference_table(), ed.cursor); }
