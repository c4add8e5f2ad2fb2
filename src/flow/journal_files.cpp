#include "flow/journal_files.h"

#include <cstdio>

#include "flow/program_files.h"
#include "platform/host_files.h"
#include "platform/os_files.h"

namespace {

// "2000-01-01 00:00" from a journal's "20000101-000000".
std::string shown_time(const std::string& stamp) {
    if (stamp.size() != 15) return stamp;
    return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " + stamp.substr(9, 2) + ":" +
           stamp.substr(11, 2);
}

bool same_track(const journal::Header& a, const journal::Header& b) {
    return a.game == b.game && a.track == b.track && a.N == b.N && a.source == b.source && a.tables == b.tables;
}

// What a former session's journal holds for this one: the same track, its
// files as they were then, and entries that fit them.
void look_at_previous(Editor& ed) {
    SessionJournal& j = ed.journal;
    const auto bytes = dos::read_host_file(j.path);
    if (!bytes) return;
    auto contents = journal::decode(*bytes);
    if (!contents) {
        ed.notify("The track's journal cannot be read; nothing to restore.");
        return;
    }
    const auto changes = same_track(contents->header, j.header)
                             ? changes_in_journal(*contents, ed.m, ed.N)
                             : std::nullopt;
    char text[96];
    if (!changes) {
        std::snprintf(text, sizeof text, "Unsaved changes of %s do not match the files.",
                      shown_time(contents->header.started).c_str());
        ed.notify(text);
        return;
    }
    if (*changes == 0) return;
    std::snprintf(text, sizeof text, "%zu unsaved change%s of %s; Ctrl-R restores.", *changes,
                  *changes == 1 ? "" : "s", shown_time(contents->header.started).c_str());
    ed.notify(text);
    j.previous = std::move(*contents);
    j.previous_changes = *changes;
}

}  // namespace

void begin_journal(Editor& ed, const Directories& dirs, LoadSource source) {
    SessionJournal& j = ed.journal;
    j = {};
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
    j.header.game = ed.type;
    j.header.track = *key;
    j.header.N = ed.N;
    j.header.source = source == LoadSource::TXT ? journal::Source::TXT : journal::Source::LP;
    for (int slot = 1; slot <= files_of_game(ed.type); ++slot)
        j.header.tables.push_back(journal::table_checksum(*ed.m[slot], ed.N));
    look_at_previous(ed);
}

std::string end_journal(Editor& ed, bool written) {
    SessionJournal& j = ed.journal;
    if (written) {
        // Only the session's own journal: one it never began is not its to remove.
        if (j.file) {
            j.file.reset();
            dos::remove_host_path(j.path);
        }
        return {};
    }
    const std::size_t changes = changes_in_effect(ed.history);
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
