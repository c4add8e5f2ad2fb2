#pragma once
// The recovery journal of an editing session: every write into the tables,
// appended to the track's journal file and on the disk before the next key
// is read, and a note of each file before the exit menu replaces it, so that
// the changes of a session cut off unsaved, or saved in part, can be
// restored when the track is opened again.

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/journal.h"
#include "data/mtrx.h"
#include "editor/change_history.h"
#include "platform/host_files.h"

// What a former session's journal holds for this one.
struct JournalOffer {
    Tables tables;               // as they were at that session's last key
    std::size_t changes = 0;     // its changes that are not in the files
    bool files_changed = false;  // a file changed since that journal began
    std::string started;         // "YYYYMMDD-HHMMSS"
    std::vector<int> slots;      // in the order of its first writes into them
    int last_slot = 1;           // where its last write went
    int last_first = 1;
};

struct SessionJournal {
    std::string path;        // host path of the journal file; empty: this track has none
    journal::Header header;  // of this session's journal
    std::unique_ptr<dos::AppendFile> file;  // open from the session's first change on
    bool failed = false;     // could not be written: nothing more is tried
    // Another editor has the track open: this notice says since when, and
    // nothing is journaled or saved here.
    std::string elsewhere;
    bool wrote = false;          // the present key wrote into a table
    bool changed = false;        // a key of the session wrote into a table
    bool restore_asked = false;  // the last key was a Ctrl-R that asked to be pressed again

    // The journal a former session left, while it can still be restored.
    std::optional<JournalOffer> previous;

    // The tables the files the session was loaded from hold since its saves
    // wrote them, by slot; empty where no save has.
    Tables saved;
};

// Whether the session's writes go to the journal.
inline bool journaling(const SessionJournal& j) { return !j.path.empty() && !j.failed && j.elsewhere.empty(); }

// The journal's offer against the files as loaded now (N records each): the
// tables at its last key and the changes not in the files. Each file is
// matched by its table's checksum, against the one the journal began with or
// one a SAVED entry recorded; a file that matches neither changed since.
// nullopt when the journal does not fit these tables (an entry beyond N).
std::optional<JournalOffer> offer_of_journal(const journal::Contents& contents, const Tables& files, int N);

// The message line's offer of a former session's changes.
std::string offer_text(const JournalOffer& offer);

// The tables of the track's files by slot (null where the game has none).
using FileTables = std::array<const MTRX*, 11>;
// The changes of the history, those dropped for memory included, whose
// values are not all in the files.
std::size_t changes_not_in(const ChangeHistory& h, const FileTables& files);
// The session's changes that are not in the files it was loaded from, as
// loaded or as its saves wrote them.
std::size_t unsaved_changes(const ChangeHistory& h, const SessionJournal& j, const Tables& loaded);
// After the exit menu wrote the slot's table into a file (an export when
// `txt`): what the files hold now, for the count of unsaved changes.
void note_written_file(SessionJournal& j, int slot, bool txt, const MTRX& table);

// Appends the writes to the journal and flushes it to the disk; false when
// that failed. The first writes of a session begin the file: the session's
// header and those writes are on the disk before an older journal is set
// aside among the former ones.
bool append_to_journal(SessionJournal& j, const Written& written);
// Notes in the journal, on the disk, that a file of the slot is about to be
// replaced with bytes of that CRC-32 which read as a table of that checksum;
// true when it is noted or there is nothing to note it in.
bool note_saved_file(SessionJournal& j, int slot, journal::File file, std::uint32_t bytes_crc,
                     std::uint32_t table_crc);

// The former journals kept, newest first: PATH.1 to PATH.5.
constexpr int FORMER_JOURNALS = 5;
std::string former_journal_path(const std::string& path, int k);
// Where a session's journal is written before it takes the place of an
// older one; what is there when the track is opened is a cut-off beginning.
std::string new_journal_path(const std::string& path);
// Makes the journal at `path` the newest former one, the oldest dropped:
// copied (`keep`) or moved there. False when it could not be.
bool set_journal_aside(const std::string& path, bool keep);
