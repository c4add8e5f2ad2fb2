/*
 * Appends a session's writes to its journal, and counts the changes a journal leaves in effect.
 * The file is begun by the first append, so a session without writes leaves an older journal
 * untouched. The count comes from replaying the entries on copies of the loaded tables, with a
 * ChangeHistory following each change, undo and redo.
 */
#include "editor/session_journal.h"

#include <limits>

#include "platform/calendar.h"
#include "platform/host.h"
#include "platform/host_dirs.h"

namespace {

// The journal file begun: an older one set aside, the directory made, the
// header's bytes to go first.
bool begin_file(SessionJournal& j, std::string& bytes) {
    // When the older journal cannot be renamed, nothing is begun and it stays in place.
    if (dos::host_path_kind(j.path) != dos::HostPathKind::MISSING &&
        !dos::rename_host_file(j.path, set_aside_path(j.path)))
        return false;
    if (!dos::make_host_directories(dos::host_parent(j.path))) return false;
    j.header.started = dos::calendar_stamp(dos::host().calendar_time());
    bytes = journal::encode_header(j.header);
    if (bytes.empty()) return false;
    j.file = dos::AppendFile::open(j.path);
    return j.file != nullptr;
}

}  // namespace

bool append_to_journal(SessionJournal& j, const Written& written) {
    std::string bytes;
    // On the first call bytes comes back holding the header, so header and first entries go out in
    // one append.
    if (!j.file && !begin_file(j, bytes)) return false;
    for (const journal::Entry& e : written) {
        const std::string entry = journal::encode_entry(e);
        if (entry.empty()) return false;
        bytes += entry;
    }
    return j.file->append(bytes);
}

std::optional<std::size_t> changes_in_journal(const journal::Contents& contents, const Tables& loaded, int N) {
    Tables m;
    for (std::size_t s = 0; s < loaded.size(); ++s)
        if (loaded[s]) m[s] = std::make_unique<MTRX>(*loaded[s]);
    // The writes again through a history of their own: its changes are the
    // session's, forgotten ones and all.
    ChangeHistory h;
    h.cap = std::numeric_limits<std::size_t>::max();
    const journal::Entry* run = nullptr;  // the first entry of the present run
    for (const journal::Entry& e : contents.entries) {
        if (!journal::valid(e) || !m[e.slot] || e.first + e.count() - 1 > N) return std::nullopt;
        // Neighbouring entries of one group and kind are one change: groups 3, 3, 4 of the same
        // kind make two runs.
        const bool new_run = !run || run->group != e.group || run->kind != e.kind;
        if (new_run) {
            end_change(h);
            run = &e;
            // The history steps back or forward once per run, not once per entry.
            if (e.kind == journal::Kind::UNDO) undo_change(h, m);
            if (e.kind == journal::Kind::REDO) redo_change(h, m);
        }
        if (e.kind == journal::Kind::CHANGE || e.kind == journal::Kind::RESTORE) {
            const ChangeKind kind = e.kind == journal::Kind::RESTORE ? ChangeKind::restore : ChangeKind::typed_value;
            record_write(h, m, N, kind, e.slot, e.quantity, e.first, e.new_values);
        } else {
            // The values of an undo or redo are written straight into the table, since recording
            // them would count as a new change.
            for (int i = 0; i < e.count(); ++i) (*m[e.slot])[e.first - 1 + i][e.quantity] = e.new_values[i];
        }
    }
    end_change(h);
    return changes_in_effect(h);
}
