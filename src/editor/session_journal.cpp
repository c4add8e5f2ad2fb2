#include "editor/session_journal.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/calendar.h"
#include "platform/host.h"
#include "platform/host_dirs.h"

namespace {

std::unique_ptr<MTRX> copy_table(const MTRX& t) { return std::make_unique<MTRX>(t); }

bool fits(const journal::Entry& e, int N) { return e.is_write() && e.first + e.count() - 1 <= N; }

// The slot's table as the journal began with it, from the file as it is now:
// the file itself when it is that table, or the file as a SAVED entry
// recorded it, taken back through the writes before that entry. Null when
// the file is neither.
std::unique_ptr<MTRX> table_at_start(const journal::Contents& c, int slot, const MTRX& file, int N) {
    const std::uint32_t start = c.header.tables[static_cast<std::size_t>(slot - 1)];
    const std::uint32_t now = journal::table_checksum(file, N);
    if (now == start) return copy_table(file);
    for (std::size_t p = c.entries.size(); p-- > 0;) {
        const journal::Entry& saved = c.entries[p];
        if (saved.kind != journal::Kind::SAVED || saved.slot != slot || saved.table_crc != now) continue;
        auto t = copy_table(file);
        for (std::size_t q = p; q-- > 0;) {
            const journal::Entry& e = c.entries[q];
            if (e.slot != slot || !fits(e, N)) continue;
            for (int i = 0; i < e.count(); ++i) (*t)[e.first - 1 + i][e.quantity] = e.old_values[i];
        }
        if (journal::table_checksum(*t, N) == start) return t;
    }
    return nullptr;
}

// Whether every value the change left is in the files (none is in a file
// whose table is not known).
bool in_files(const Change& c, const FileTables& files) {
    for (const TableWrite& w : c.writes) {
        const MTRX* file = files[static_cast<std::size_t>(w.slot)];
        const auto after = c.after(w);
        for (int i = 0; i < w.count; ++i)
            if (!file || (*file)[w.first - 1 + i][w.field] != after[i]) return false;
    }
    return true;
}

// The header and the first writes on the disk as the journal file, with an
// older journal there set aside only after them; then open for appending.
bool begin_file(SessionJournal& j, const std::string& writes) {
    if (!dos::make_host_directories(dos::host_parent(j.path))) return false;
    j.header.started = dos::calendar_stamp(dos::host().calendar_time());
    const std::string header = journal::encode_header(j.header);
    if (header.empty()) return false;
    // Written whole under a name of its own first: the older journal stays
    // the journal until this one takes its place.
    const std::string fresh = new_journal_path(j.path);
    dos::remove_host_path(fresh);
    {
        auto file = dos::AppendFile::open(fresh);
        if (!file || !file->append(header + writes)) {
            file.reset();
            dos::remove_host_path(fresh);
            return false;
        }
    }
    if (dos::host_path_kind(j.path) != dos::HostPathKind::MISSING && !set_journal_aside(j.path, true)) return false;
    if (!dos::rename_host_file(fresh, j.path)) {
        dos::remove_host_path(fresh);
        return false;
    }
    j.file = dos::AppendFile::open(j.path);
    return j.file != nullptr;
}

}  // namespace

std::string offer_text(const JournalOffer& offer) {
    const std::size_t n = offer.changes;
    char text[96];
    if (offer.files_changed)
        std::snprintf(text, sizeof text, "Files changed since %s; Ctrl-R restores %zu change%s.",
                      dos::shown_stamp(offer.started, dos::ShownPart::DAY_AND_TIME).c_str(), n, n == 1 ? "" : "s");
    else
        std::snprintf(text, sizeof text, "%zu unsaved change%s of %s; Ctrl-R restores.", n, n == 1 ? "" : "s",
                      dos::shown_stamp(offer.started, dos::ShownPart::DATE_AND_TIME).c_str());
    return text;
}

std::string former_journal_path(const std::string& path, int k) { return path + "." + std::to_string(k); }

std::string new_journal_path(const std::string& path) { return path + ".new"; }

bool set_journal_aside(const std::string& path, bool keep) {
    for (int k = FORMER_JOURNALS - 1; k >= 1; --k) {
        const std::string older = former_journal_path(path, k);
        if (dos::host_path_kind(older) != dos::HostPathKind::MISSING)
            dos::rename_host_file(older, former_journal_path(path, k + 1));
    }
    const std::string newest = former_journal_path(path, 1);
    return keep ? dos::copy_host_file(path, newest) : dos::rename_host_file(path, newest);
}

bool append_to_journal(SessionJournal& j, const Written& written) {
    std::string bytes;
    for (const journal::Entry& e : written) {
        const std::string entry = journal::encode_entry(e);
        if (entry.empty()) return false;
        bytes += entry;
    }
    if (!j.file) return begin_file(j, bytes);
    return j.file->append(bytes);
}

bool note_saved_file(SessionJournal& j, int slot, journal::File file, std::uint32_t bytes_crc,
                     std::uint32_t table_crc) {
    if (!journaling(j) || !j.file) return true;
    journal::Entry e;
    e.kind = journal::Kind::SAVED;
    e.slot = slot;
    e.file = file;
    e.bytes_crc = bytes_crc;
    e.table_crc = table_crc;
    return j.file->append(journal::encode_entry(e));
}

std::optional<JournalOffer> offer_of_journal(const journal::Contents& contents, const Tables& files, int N) {
    JournalOffer offer;
    offer.started = contents.header.started;
    Tables& m = offer.tables;
    for (int slot = 1; slot <= static_cast<int>(contents.header.tables.size()); ++slot) {
        if (!files[slot]) return std::nullopt;
        m[slot] = table_at_start(contents, slot, *files[slot], N);
        if (m[slot]) continue;
        // Changed since: the journal's writes go over the file as it is.
        offer.files_changed = true;
        m[slot] = copy_table(*files[slot]);
    }
    // The writes again through a history of their own: its changes are the
    // session's, forgotten ones and all.
    ChangeHistory h;
    h.cap = std::numeric_limits<std::size_t>::max();
    const journal::Entry* run = nullptr;  // the first entry of the present run
    for (const journal::Entry& e : contents.entries) {
        if (!e.is_write()) continue;
        if (!m[e.slot] || !fits(e, N)) return std::nullopt;
        const bool new_run = !run || run->group != e.group || run->kind != e.kind;
        if (new_run) {
            end_change(h);
            run = &e;
            if (e.kind == journal::Kind::UNDO) undo_change(h, m);
            if (e.kind == journal::Kind::REDO) redo_change(h, m);
        }
        if (e.kind == journal::Kind::CHANGE || e.kind == journal::Kind::RESTORE) {
            const ChangeKind kind = e.kind == journal::Kind::RESTORE ? ChangeKind::restore : ChangeKind::typed_value;
            record_write(h, m, N, kind, e.slot, e.quantity, e.first, e.new_values);
        } else {
            // Undone and redone values as written, whatever the history made of them.
            for (int i = 0; i < e.count(); ++i) (*m[e.slot])[e.first - 1 + i][e.quantity] = e.new_values[i];
        }
        if (std::find(offer.slots.begin(), offer.slots.end(), e.slot) == offer.slots.end()) offer.slots.push_back(e.slot);
        offer.last_slot = e.slot;
        offer.last_first = e.first;
    }
    end_change(h);

    bool differs = false;
    for (int slot = 1; slot <= static_cast<int>(contents.header.tables.size()); ++slot)
        differs = differs || *m[slot] != *files[slot];
    if (!differs) return offer;
    FileTables on_disk{};
    for (std::size_t slot = 0; slot < files.size(); ++slot) on_disk[slot] = files[slot].get();
    // Only undone ones, say, of changes saved before: still one to restore.
    offer.changes = std::max<std::size_t>(changes_not_in(h, on_disk), 1);
    return offer;
}

std::size_t changes_not_in(const ChangeHistory& h, const FileTables& files) {
    std::size_t n = h.dropped;
    for (const Change& c : h.done)
        if (!in_files(c, files)) ++n;
    return n;
}

std::size_t unsaved_changes(const ChangeHistory& h, const SessionJournal& j, const Tables& loaded) {
    bool saved = false;
    FileTables files{};
    for (std::size_t slot = 0; slot < loaded.size(); ++slot) {
        saved = saved || j.saved[slot];
        files[slot] = j.saved[slot] ? j.saved[slot].get() : loaded[slot].get();
    }
    return saved ? changes_not_in(h, files) : changes_in_effect(h);
}

void note_written_file(SessionJournal& j, int slot, bool txt, const MTRX& table) {
    if (txt == (j.header.source == journal::Source::TXT)) j.saved[static_cast<std::size_t>(slot)] = copy_table(table);
}
