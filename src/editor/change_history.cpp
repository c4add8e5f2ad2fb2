/*
 * Carries out writes to the tables and keeps what is needed to take them back. record_write adds
 * runs to the open change, each with its values before and after, and end_change moves that change
 * to done. Undo and redo pass whole changes between done and undone, copying the stored values
 * into the tables. They look only at finished changes, so end_change must come first. When the
 * caller gives a list, the effective writes, undos and redos are also added to it as journal
 * entries.
 */
#include "editor/change_history.h"

#include <algorithm>
#include <cstdio>

#include "data/lap.h"

namespace {

// Records count from 1, the table's rows from 0.
std::int32_t& cell(Tables& m, int slot, int record, int field) { return (*m[slot])[record - 1][field]; }

journal::Kind journal_kind(ChangeKind kind) {
    return kind == ChangeKind::restore ? journal::Kind::RESTORE : journal::Kind::CHANGE;
}

// The run of values from and to as one entry of the journal.
void add_entry(Written* written, std::uint32_t group, journal::Kind kind, int slot, int field, int first,
               std::span<const std::int32_t> from, std::span<const std::int32_t> to) {
    if (!written) return;
    written->push_back({group, kind, slot, first, field, {from.begin(), from.end()}, {to.begin(), to.end()}});
}

// The run must lie within the lap. Old values are read, for the journal and for the change, before
// the table is overwritten.
void write_run(Change& c, Tables& m, int slot, int field, int first, std::span<const std::int32_t> values,
               Written* written) {
    const int count = static_cast<int>(values.size());
    bool same = true;
    for (int i = 0; i < count && same; ++i) same = cell(m, slot, first + i, field) == values[i];
    if (same) return;
    // This comes before the merging below, so the journal gets each step of an adjust session even
    // where the change keeps only the first and last values.
    if (written) {
        std::vector<std::int32_t> old(values.size());
        for (int i = 0; i < count; ++i) old[i] = cell(m, slot, first + i, field);
        add_entry(written, c.group, journal_kind(c.kind), slot, field, first, old, values);
    }

    // The steps of an adjust session write one record again and again: they
    // are one write from its first value to its last, and none once they
    // come back to where they began.
    if (count == 1 && !c.writes.empty()) {
        const TableWrite& last = c.writes.back();
        if (last.count == 1 && last.slot == slot && last.field == field && last.first == first) {
            cell(m, slot, first, field) = values[0];
            // Steps 100 to 101 to 102 leave the pair 100, 102; a step back to 100 removes the
            // write. Cutting values at last.at is enough because the last write's values are at
            // the end.
            if (c.values[last.at] == values[0]) {
                c.values.resize(last.at);
                c.writes.pop_back();
            } else {
                c.values[last.at + 1] = values[0];
            }
            return;
        }
    }

    // The size is taken before anything is added, so it marks where this run's old values will
    // start.
    c.writes.push_back({slot, field, first, count, c.values.size()});
    for (int i = 0; i < count; ++i) c.values.push_back(cell(m, slot, first + i, field));
    c.values.insert(c.values.end(), values.begin(), values.end());
    for (int i = 0; i < count; ++i) cell(m, slot, first + i, field) = values[i];
}

void put(Tables& m, const TableWrite& w, std::span<const std::int32_t> values) {
    MTRX& table = *m[w.slot];
    for (int i = 0; i < w.count; ++i) table[w.first - 1 + i][w.field] = values[i];
}

// Goes from the last write to the first, because writes of one change may overlap. If a record
// went from 5 to 7 in one run and to 9 in a later one, forward order would leave 7 instead of 5.
void put_before(const Change& c, Tables& m, Written* written) {
    for (auto w = c.writes.rbegin(); w != c.writes.rend(); ++w) {
        put(m, *w, c.before(*w));
        add_entry(written, c.group, journal::Kind::UNDO, w->slot, w->field, w->first, c.after(*w), c.before(*w));
    }
}

void put_after(const Change& c, Tables& m, Written* written) {
    for (const TableWrite& w : c.writes) {
        put(m, w, c.after(w));
        add_entry(written, c.group, journal::Kind::REDO, w.slot, w.field, w.first, c.before(w), c.after(w));
    }
}

// The bytes must be subtracted before the list is cleared, or the total would keep counting
// changes that are gone.
void drop_redo(ChangeHistory& h) {
    for (const Change& c : h.undone) h.bytes -= c.bytes();
    h.undone.clear();
}

}  // namespace

void record_write(ChangeHistory& h, Tables& m, int N, ChangeKind kind, int slot, int field, int first,
                  std::span<const std::int32_t> values, Written* written) {
    if (values.empty()) return;
    if (!h.is_open) {
        // The kind counts only here: later writes join the open change under the kind it began
        // with.
        h.open = Change{kind, h.next_group++, 0, {}, {}};
        h.is_open = true;
    }
    // A run that passes the last record goes on from the first.
    first = lap_record(first, N);
    // With N = 100, five values from record 98 go to 98-100 and then to 1-2, as two runs. The run
    // wraps only once.
    const std::size_t to_end = std::min(values.size(), static_cast<std::size_t>(N - first + 1));
    write_run(h.open, m, slot, field, first, values.first(to_end), written);
    if (to_end < values.size()) write_run(h.open, m, slot, field, 1, values.subspan(to_end), written);
}

void end_change(ChangeHistory& h) {
    if (!h.is_open) return;
    h.is_open = false;
    Change c = std::move(h.open);
    h.open = {};
    // Returning before drop_redo keeps the redo list when nothing was changed.
    if (c.writes.empty()) return;
    // bytes() counts capacity, so the spare room is released before the size is added to the
    // total.
    c.writes.shrink_to_fit();
    c.values.shrink_to_fit();
    drop_redo(h);
    h.bytes += c.bytes();
    h.done.push_back(std::move(c));
    // The newest change stays even if it alone exceeds the cap, so the last edit can be undone.
    while (h.bytes > h.cap && h.done.size() > 1) {
        h.bytes -= h.done.front().bytes();
        h.done.pop_front();
        ++h.dropped;
    }
}

const Change* undo_change(ChangeHistory& h, Tables& m, Written* written) {
    if (h.done.empty()) return nullptr;
    // The byte total stays as it is, since it covers both lists. The returned pointer holds only
    // until undone next changes.
    h.undone.push_back(std::move(h.done.back()));
    h.done.pop_back();
    put_before(h.undone.back(), m, written);
    return &h.undone.back();
}

const Change* redo_change(ChangeHistory& h, Tables& m, Written* written) {
    if (h.undone.empty()) return nullptr;
    h.done.push_back(std::move(h.undone.back()));
    h.undone.pop_back();
    put_after(h.done.back(), m, written);
    return &h.done.back();
}

std::string describe(const Change& c, int N) {
    static const char* const quantities[3] = {"speed", "coriolis", "position"};
    char text[64];
    // A restore may span several slots and quantities, so it is told by its count and not by a
    // range.
    if (c.kind == ChangeKind::restore) {
        std::snprintf(text, sizeof text, "restore of %d change%s", c.restored, c.restored == 1 ? "" : "s");
        return text;
    }
    // The change must have a write; end_change keeps no other kind.
    const TableWrite& front = c.writes.front();
    const TableWrite& back = c.writes.back();
    const int first = front.first;
    // A fill that wrapped, 98-100 then 1-2, reads "98-2": the range runs from the first write's
    // start to the last write's end, in the order written.
    const int last = lap_record(back.first + back.count - 1, N);
    const char* what = "fill";
    switch (c.kind) {
    case ChangeKind::typed_value: what = first == last ? "value" : "values"; break;
    case ChangeKind::adjust: what = "adjust"; break;
    case ChangeKind::copy: what = "copy"; break;
    case ChangeKind::scale: what = "scale"; break;
    case ChangeKind::smooth: what = "smooth"; break;
    case ChangeKind::feasible: what = "feasible"; break;
    default: break;
    }
    if (first == last) std::snprintf(text, sizeof text, "%s %s %d", quantities[front.field], what, first);
    else std::snprintf(text, sizeof text, "%s %s %d-%d", quantities[front.field], what, first, last);
    return text;
}
