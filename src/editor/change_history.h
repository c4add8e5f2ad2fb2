#pragma once
// The record of the editor's changes to the tables: every write goes through
// record_write, which groups the writes into changes, the steps that undo
// and redo take back and forth.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "data/journal.h"
#include "data/mtrx.h"

// What made a change, for the news of its undo and redo.
enum class ChangeKind { typed_value, adjust, copy, fill, restore, scale, smooth, feasible };

// One run of records of one quantity of one slot, within the lap.
struct TableWrite {
    int slot, field, first, count;
    std::size_t at;  // into the change's values: count values before, then count after
};

struct Change {
    ChangeKind kind = ChangeKind::typed_value;
    std::uint32_t group = 0;  // the tag of its writes, unique in the session
    int restored = 0;         // for a restore: the changes it brought back
    std::vector<TableWrite> writes;
    std::vector<std::int32_t> values;

    std::span<const std::int32_t> before(const TableWrite& w) const { return {values.data() + w.at, size(w)}; }
    std::span<const std::int32_t> after(const TableWrite& w) const {
        return {values.data() + w.at + size(w), size(w)};
    }
    // The memory it holds.
    std::size_t bytes() const {
        return sizeof(Change) + writes.capacity() * sizeof(TableWrite) + values.capacity() * sizeof(std::int32_t);
    }

private:
    static std::size_t size(const TableWrite& w) { return static_cast<std::size_t>(w.count); }
};

constexpr std::size_t HISTORY_BYTES = std::size_t{64} << 20;

struct ChangeHistory {
    std::deque<Change> done;     // oldest first
    std::vector<Change> undone;  // the next to redo last
    Change open;                 // the change being recorded; no writes while none is
    bool is_open = false;
    std::size_t bytes = 0;            // held by done and undone
    std::size_t cap = HISTORY_BYTES;  // past it the oldest changes are dropped
    std::size_t dropped = 0;          // changes dropped so, no longer to undo
    std::uint32_t next_group = 1;
};

// The changes made and not taken back, those dropped for memory included.
inline std::size_t changes_in_effect(const ChangeHistory& h) { return h.done.size() + h.dropped; }

// Each function that writes into the tables adds the writes it made, as the
// journal records them, to `written` when it is given.
using Written = std::vector<journal::Entry>;

// Writes values into records first, first + 1, ... of one quantity of a
// slot, round the lap of N records, as part of the open change (a new one
// of this kind when none is open). Writes that leave the table as it was
// are not recorded.
void record_write(ChangeHistory& h, Tables& m, int N, ChangeKind kind, int slot, int field, int first,
                  std::span<const std::int32_t> values, Written* written = nullptr);
// Ends the open change. One that changed nothing is forgotten; any other
// becomes the one to undo next and drops what could have been redone.
void end_change(ChangeHistory& h);

// Puts back the values from before the last change and returns it (now the
// next to redo), or null when there is none.
const Change* undo_change(ChangeHistory& h, Tables& m, Written* written = nullptr);
// Writes again the values of the last undone change and returns it (now the
// next to undo), or null when there is none.
const Change* redo_change(ChangeHistory& h, Tables& m, Written* written = nullptr);

// "speed fill 120-181": the quantity, the kind and the records it wrote, from
// 1 as the Distance field counts.
std::string describe(const Change& c, int N);
