// The editor's writes into the tables, and undo and redo of its changes.

#include <cstdio>

#include "display/signals.h"
#include "editor/commands.h"

namespace {

// To the file and the first record of the change, with news of it.
void show_change(Editor& ed, const Change& c, const char* done, std::size_t more) {
    const TableWrite& first = c.writes.front();
    ed.slot = first.slot;
    ed.X = first.first;
    char text[96];
    if (more == 0)
        std::snprintf(text, sizeof text, "%s: %s, %s. No more.", done, describe(c, ed.N).c_str(),
                      filenames[first.slot]);
    else
        std::snprintf(text, sizeof text, "%s: %s, %s. %zu more.", done, describe(c, ed.N).c_str(),
                      filenames[first.slot], more);
    ed.notify(text);
}

}  // namespace

void write_values(Editor& ed, ChangeKind kind, int slot, int field, int first, std::span<const std::int32_t> values) {
    record_write(ed.history, ed.m, ed.N, kind, slot, field, first, values);
}

void write_value(Editor& ed, ChangeKind kind, int field, std::int32_t value) {
    write_values(ed, kind, ed.slot, field, ed.X, {&value, 1});
}

void undo_last_change(Editor& ed) {
    if (const Change* c = undo_change(ed.history, ed.m)) show_change(ed, *c, "Undone", ed.history.done.size());
    else limit_signal();
}

void redo_last_change(Editor& ed) {
    if (const Change* c = redo_change(ed.history, ed.m)) show_change(ed, *c, "Redone", ed.history.undone.size());
    else limit_signal();
}
