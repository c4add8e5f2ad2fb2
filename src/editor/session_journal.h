#pragma once
// The recovery journal of an editing session: every write into the tables,
// appended to the track's journal file and on the disk before the next key
// is read, so that the changes of a session cut off unsaved can be restored
// when the track is opened again.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "data/journal.h"
#include "data/mtrx.h"
#include "editor/change_history.h"
#include "platform/host_files.h"

struct SessionJournal {
    std::string path;        // host path of the journal file; empty: this track has none
    journal::Header header;  // of this session's journal
    std::unique_ptr<dos::AppendFile> file;  // open from the session's first change on
    bool failed = false;     // could not be written: nothing more is tried

    // The journal a former session left, while it can still be restored:
    // it matches the loaded tables and has changes in effect.
    std::optional<journal::Contents> previous;
    std::size_t previous_changes = 0;
};

// Whether the session's writes go to the journal.
inline bool journaling(const SessionJournal& j) { return !j.path.empty() && !j.failed; }

// The changes in effect at the end of a journal, counted as the editor's
// history counted them, replayed on a copy of the loaded tables of N records.
// nullopt when an entry does not fit those tables.
std::optional<std::size_t> changes_in_journal(const journal::Contents& contents, const Tables& loaded, int N);

// Appends the writes to the journal and flushes it to the disk; false when
// that failed. The first writes of a session set an older journal aside
// (one ".old" kept) and begin the file with the session's header.
bool append_to_journal(SessionJournal& j, const Written& written);

// The path of a journal set aside.
inline std::string set_aside_path(const std::string& path) { return path + ".old"; }
