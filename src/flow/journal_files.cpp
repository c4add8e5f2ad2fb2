#include "flow/journal_files.h"

#include <cstdio>

#include "data/txt_format.h"
#include "files/journal_tail.h"
#include "files/program_files.h"
#include "platform/calendar.h"
#include "platform/host_dirs.h"
#include "platform/host_files.h"
#include "platform/os_files.h"

namespace {

// The tables' checksums are matched file by file; these must agree first.
bool same_track(const journal::Header& a, const journal::Header& b) {
    return a.game == b.game && a.track == b.track && a.N == b.N && a.tables.size() == b.tables.size();
}

// What a former session's journal holds for this one: the same track, and
// entries that fit the files as they are now or as its saves left them.
void look_at_previous(Editor& ed) {
    SessionJournal& j = ed.journal;
    const auto bytes = dos::read_host_file(j.path);
    // No file, or an empty one (its first bytes never reached the disk): no
    // journal. One there whose read fails is said as one that cannot be decoded.
    if (!bytes && dos::host_path_kind(j.path) != dos::HostPathKind::FILE) return;
    if (bytes && bytes->empty()) return;
    auto contents = bytes ? journal::decode(*bytes) : std::nullopt;
    if (!contents) {
        ed.notify("The track's journal cannot be read; nothing to restore.");
        return;
    }
    auto offer = same_track(contents->header, j.header) ? offer_of_journal(*contents, ed.tables, ed.N) : std::nullopt;
    if (!offer) {
        char text[96];
        std::snprintf(text, sizeof text, "Unsaved changes of %s do not match the files.",
                      dos::shown_stamp(contents->header.started, dos::ShownPart::DATE_AND_TIME).c_str());
        ed.notify(text);
        return;
    }
    if (offer->changes == 0) return;
    ed.notify(offer_text(*offer));
    j.previous = std::move(*offer);
}

}  // namespace

void begin_journal(Editor& ed, const Directories& dirs, LoadSource source) {
    SessionJournal& j = ed.journal;
    const std::string elsewhere = std::move(j.elsewhere);
    j = {};
    j.elsewhere = elsewhere;
    // A track without a key has no journal; run() says so.
    const auto key = track_key_of(dirs.track);
    // Twins would share one journal; run() tells of them.
    if (!key || has_case_twin(dirs.track)) return;
    // Nothing is written where a link leads. (A file in the way fails the
    // journal's first write, which says so.)
    if (dos::os::way_below(dirs.program, "journal/" + *key + ".jnl") == dos::os::Way::LINK) {
        ed.notify(JOURNAL_IN_THE_WAY);
        return;
    }
    j.path = journal_path(dirs.program, *key);
    j.header.game = ed.game;
    j.header.track = *key;
    j.header.N = ed.N;
    j.header.source = source == LoadSource::TXT ? journal::Source::TXT : journal::Source::LP;
    for (int slot = 1; slot <= files_of_game(ed.game); ++slot)
        j.header.tables.push_back(journal::table_checksum(*ed.tables[slot], ed.N));
    // The journal there is the other editor's, live.
    if (!j.elsewhere.empty()) return;
    // What journal writes cut off left: a beginning, the copy of a former one.
    dos::remove_host_path(new_journal_path(j.path));
    for (int k = 1; k <= FORMER_JOURNALS; ++k)
        dos::remove_replacement_temporaries(dos::host_parent(j.path), *key + ".jnl." + std::to_string(k));
    // A page cut off while its journal grew by a tail.
    files::fold_journal_tail(j.path);
    look_at_previous(ed);
}

bool journal_saved_file(SessionJournal& j, int slot, bool txt, const MTRX& table, int N) {
    if (!journaling(j) || !j.file) return true;
    if (!txt) {
        const std::uint32_t crc = journal::table_checksum(table, N);
        return note_saved_file(j, slot, journal::File::LP, crc, crc);
    }
    const std::string text = to_crlf(format_txt(table, N));
    MTRX read{};
    parse_txt(text, N, read);
    return note_saved_file(j, slot, journal::File::TXT, journal::crc32(text), journal::table_checksum(read, N));
}

std::string end_journal(Editor& ed, bool written) {
    SessionJournal& j = ed.journal;
    if (written) {
        // Only the session's own journal: one it never began is not its to set aside.
        if (j.file) {
            j.file.reset();
            set_journal_aside(j.path, false);
        }
        return {};
    }
    const std::size_t changes = unsaved_changes(ed.history, j, ed.loaded);
    if (changes == 0) return {};
    char text[160];
    const bool kept = journaling(j);
    const bool one = changes == 1;
    if (kept)
        std::snprintf(text, sizeof text,
                      "%zu change%s not saved; %s can be restored when the track is opened again.", changes,
                      one ? " was" : "s were", one ? "it" : "they");
    else
        std::snprintf(text, sizeof text, "%zu change%s not saved, and not journaled.", changes, one ? " was" : "s were");
    return text;
}
