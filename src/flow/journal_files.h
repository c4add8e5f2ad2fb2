#pragma once
// The track's recovery journal in the program directory: begun with the
// editing session, offered for restoring when a former session left one,
// removed once the session's work is written.

#include <string>

#include "editor/editor_state.h"
#include "flow/directories.h"
#include "flow/working_files.h"

// Sets up the session's journal (flow/program_files.h) for the tables just
// loaded, and queues the news of a journal a former session left: its
// changes to restore with Ctrl-R, or why they cannot be.
void begin_journal(Editor& ed, const Directories& dirs, LoadSource source);

// After the exit menu: the session's journal removed when the files were
// written; otherwise the farewell's line about the changes not saved (empty
// when there are none).
std::string end_journal(Editor& ed, bool written);
