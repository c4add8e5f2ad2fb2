// The editor's writes into the tables, undo and redo of its changes, and
// their journal.

#include <algorithm>
#include <cstdio>
#include <string>

#include "display/signals.h"
#include "editor/commands.h"

namespace {

// The writes on the disk before the next key is read, or once the news that
// they are not.
void put_on_disk(Editor& ed, const Written& written) {
    if (written.empty()) return;
    ed.journal.wrote = true;
    ed.journal.changed = true;
    if (!journaling(ed.journal)) return;
    if (append_to_journal(ed.journal, written)) return;
    ed.journal.failed = true;
    ed.notify("Changes are not being journaled (cannot write the journal).");
}

void record(Editor& ed, ChangeKind kind, int slot, int field, int first, std::span<const std::int32_t> values,
            Written& written) {
    record_write(ed.history, ed.tables, ed.N, kind, slot, field, first, values, &written);
}

// Writes the slot's target table over its present one, a run of records
// that differ at a time.
void write_table(Editor& ed, int slot, const MTRX& target, Written& written) {
    const MTRX& now = *ed.tables[slot];
    for (int field = SPEED; field <= POSITION; ++field)
        for (int i = 0; i < ed.N;) {
            if (now[i][field] == target[i][field]) {
                ++i;
                continue;
            }
            std::vector<std::int32_t> values;
            const int first = i;
            for (; i < ed.N && now[i][field] != target[i][field]; ++i) values.push_back(target[i][field]);
            record(ed, ChangeKind::restore, slot, field, first + 1, values, written);
        }
}

// To the file and the first record of the change, with news of it.
void show_change(Editor& ed, const Change& c, const char* done, std::size_t more) {
    const TableWrite& first = c.writes.front();
    ed.slot = first.slot;
    ed.cursor = first.first;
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
    write_values(ed, kind, ed.slot, field, ed.cursor, {&value, 1});
}

void undo_last_change(Editor& ed) {
    Written written;
    const Change* c = undo_change(ed.history, ed.tables, &written);
    if (!c) return limit_signal();
    put_on_disk(ed, written);
    show_change(ed, *c, "Undone", ed.history.done.size());
}

void redo_last_change(Editor& ed) {
    Written written;
    const Change* c = redo_change(ed.history, ed.tables, &written);
    if (!c) return limit_signal();
    put_on_disk(ed, written);
    show_change(ed, *c, "Redone", ed.history.undone.size());
}

void restore_last_session(Editor& ed) {
    SessionJournal& j = ed.journal;
    if (!j.previous) return limit_signal();
    // What it would overwrite is said first; a second Ctrl-R overwrites it.
    const std::size_t yours = changes_in_effect(ed.history);
    if (yours > 0 && !j.restore_asked) {
        char text[96];
        std::snprintf(text, sizeof text, "Ctrl-R again restores %zu change%s over %zu of yours.", j.previous->changes,
                      j.previous->changes == 1 ? "" : "s", yours);
        ed.notify(text);
        j.restore_asked = true;
        return;
    }
    const JournalOffer previous = std::move(*j.previous);
    j.previous.reset();
    Written written;
    // The journal's files first, in its order, so that the restore is shown
    // where it began; then any other this session changed.
    std::vector<int> slots = previous.slots;
    for (int slot = 1; slot <= files_of_game(ed.game); ++slot)
        if (std::find(slots.begin(), slots.end(), slot) == slots.end()) slots.push_back(slot);
    for (int slot : slots) write_table(ed, slot, *previous.tables[slot], written);
    ed.history.open.restored = static_cast<int>(previous.changes);
    put_on_disk(ed, written);

    ed.slot = previous.last_slot;
    ed.cursor = previous.last_first;
    char text[96];
    std::snprintf(text, sizeof text, "Restored %zu change%s; the last: %s, record %d.", previous.changes,
                  previous.changes == 1 ? "" : "s", filenames[previous.last_slot], previous.last_first);
    ed.notify(text);
}
