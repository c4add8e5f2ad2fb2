// Typed entry (p, s, c) and adjust mode (Alt-P, Alt-S, Alt-C) of one value
// of the record under the cursor.

#include <cmath>

#include "data/mtrx.h"
#include "display/number_entry.h"
#include "display/panel.h"
#include "display/signals.h"
#include "display/value_fields.h"
#include "editor/commands.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

using namespace dos;

namespace {

// The edit takes the field's second line from the reference's value.
void take_new_line(const Editor& ed, int field) {
    if (ed.reference_table()) free_new_line(field);
}

}  // namespace

void typed_entry(Editor& ed, int field) {
    take_new_line(ed, field);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(LIGHTGRAY);
    underline_new_line(field);

    if (ed.autostep != 0) ed.repeat = {RepeatMode::typed_entry, field};
    // The letters have a meaning only in the range fill. A full field takes
    // no other key but ESC, which ends it as overflow.
    NumberText text;
    if (read_number(new_line_entry(field), text.chars).end != EntryEnd::enter) {
        ed.repeat = {};
        return;
    }

    // An empty entry, "-" or "." alone store 0.
    const double v = text.value();
    write_value(ed, ChangeKind::typed_value, field, CEIL(v / FACTOR[field]));
    ed.cursor += ed.autostep;
}

void adjust_mode(Editor& ed, int field) {
    const double factor = FACTOR[field];
    take_new_line(ed, field);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(LIGHTGRAY);
    const std::int32_t& raw = ed.current_table()[ed.cursor - 1][field];
    const double start = raw * factor;  // what ESC puts back
    int e = ed.increase;                // the working exponent
    if (ed.autostep != 0) ed.repeat = {RepeatMode::adjust_mode, field};

    for (;;) {
        draw_editor_graph(ed, ed.current_table());
        ed.increase = e;
        const double v = raw * factor;
        draw_new_line_value(field, v);

        const int key = getch();
        if (key == KEY_ENTER) {
            write_value(ed, ChangeKind::adjust, field, CEIL(v / factor));
            ed.cursor += ed.autostep;
            return;
        }
        if (key == KEY_ESC) {
            write_value(ed, ChangeKind::adjust, field, CEIL(start / factor));
            ed.repeat = {};
            return;
        }
        if (key != 0) {
            refusal_signal();
            continue;
        }
        switch (getch()) {
        case SCAN_UP: write_value(ed, ChangeKind::adjust, field, CEIL((v + std::pow(10.0, e)) / factor)); break;
        case SCAN_DOWN: write_value(ed, ChangeKind::adjust, field, CEIL((v - std::pow(10.0, e)) / factor)); break;
        case SCAN_LEFT: e = change_increase(-1, ed.increase); break;
        case SCAN_RIGHT: e = change_increase(1, ed.increase); break;
        default: refusal_signal(); break;
        }
    }
}
