// The editor's writes into the tables, undo and redo of its changes, and
// their journal.

#include <cstdio>
#include <string>

#include "display/signals.h"
#include "editor/commands.h"

namespace {

// The writes on the disk before the next key is read, or once the news that
// they are not.
void put_on_disk(Editor& ed, const Written& written) {
    if (!journaling(ed.journal) || written.empty()) return;
    if (append_to_journal(ed.journal, written)) return;
    ed.journal.failed = true;
    ed.notify("Changes are not being journaled (cannot write the journal).");
}

// Where the writes go for the journal: nowhere when there is none.
Written* for_journal(Editor& ed, Written& written) {
    return journaling(ed.journal) ? &written : nullptr;
}

void record(Editor& ed, ChangeKind kind, int slot, int field, int first, std::span<const std::int32_t> values,
            Written& written) {
    record_write(ed.history, ed.m, ed.N, kind, slot, field, first, values, for_journal(ed, written));
}

// To the file and the first record of the change, with news of it.
void show_change(Editor& ed, const Change& c, const char* done, std::size_t more) {
    const TableWrite& first = c.writes.front();
    ed.slot = first.slot;
    ed.X = first.first;
    const std::string left = more == 0 ? "No more." : std::to_string(more) + " more.";
    char text[96];
    std::snprintf(text, sizeof text, "%s: %s, %s. %s", done, describe(c, ed.N).c_str(), filenames[first.slot],
                  left.c_str());
    ed.notify(text);
}

}  // namespace

void write_values(Editor& ed, ChangeKind kind, int slot, int field, int first, std::span<const std::int32_t> values) {
    Written written;
    record(ed, kind, slot, field, first, values, written);
    put_on_disk(ed, written);
}

void write_value(Editor& ed, ChangeKind kind, int field, std::int32_t value) {
    write_values(ed, kind, ed.slot, field, ed.X, {&value, 1});
}

void undo_last_change(Editor& ed) {
    Written written;
    const Change* c = undo_change(ed.history, ed.m, for_journal(ed, written));
    if (!c) return limit_signal();
    put_on_disk(ed, written);
    show_change(ed, *c, "Undone", ed.history.done.size());
}

void redo_last_change(Editor& ed) {
    Written written;
    const Change* c = redo_change(ed.history, ed.m, for_journal(ed, written));
    if (!c) return limit_signal();
    put_on_disk(ed, written);
    show_change(ed, *c, "Redone", ed.history.undone.size());
}

void restore_last_session(Editor& ed) {
    SessionJournal& j = ed.journal;
    if (!j.previous) return limit_signal();
    const journal::Contents previous = std::move(*j.previous);
    j.previous.reset();
    Written written;
    for (const journal::Entry& e : previous.entries)
        record(ed, ChangeKind::restore, e.slot, e.quantity, e.first, e.new_values, written);
    ed.history.open.restored = static_cast<int>(j.previous_changes);
    put_on_disk(ed, written);

    const journal::Entry& last = previous.entries.back();
    ed.slot = last.slot;
    ed.X = last.first;
    char text[96];
    std::snprintf(text, sizeof text, "Restored %zu change%s; the last: %s, record %d.", j.previous_changes,
                  j.previous_changes == 1 ? "" : "s", filenames[last.slot], last.first);
    ed.notify(text);
}
