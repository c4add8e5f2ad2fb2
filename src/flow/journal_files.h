#pragma once
// The track's recovery journal in the program directory: begun with the
// editing session, offered for restoring when a former session left one,
// removed once the session's work is written.

#include <string>

#include "editor/editor_state.h"
#include "flow/directories.h"
#include "flow/working_files.h"

// Sets up the session's journal (files/program_files.h) for the tables just
// loaded, and queues the news of a journal a former session left: its
// changes to restore with Ctrl-R, or why they cannot be.
void begin_journal(Editor& ed, const Directories& dirs, LoadSource source);

// Before the exit menu replaces a file of the slot (an export when `txt`)
// with the table: the journal notes it on the disk, so that the next opening
// knows the file either way. False when that could not be noted; the file
// must then stay as it is.
bool journal_saved_file(SessionJournal& j, int slot, bool txt, const MTRX& table, int N);

// After the exit menu: the session's journal set aside among the former
// ones when the files were written; otherwise the farewell's line about the changes not saved (empty
// when there are none).
std::string end_journal(Editor& ed, bool written);
