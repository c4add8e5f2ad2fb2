#pragma once
// The exit menu after ESC in the editor: leave with or without saving the LP
// files and their TXT exports, or go back to the editor.

#include <string>
#include <vector>

#include "data/mtrx.h"
#include "editor/session_journal.h"
#include "flow/directories.h"

// The files the exit menu could not write, as host paths with the system's
// error number, in the order they failed; a file written at a later attempt
// leaves the list.
struct UnwrittenFiles {
    struct File {
        std::string path;
        int error;
    };
    std::vector<File> files;
    void failed(const std::string& path, int error);
    void written(const std::string& path);
};

// The user's choice, true when it leaves: back to the editor (BACKSPACE), or
// leave with the program directory current again, without saving (ESC) or
// with every file of the choice written.
enum ExitChoice { BACK_TO_EDITOR = 0, LEAVE_UNSAVED, LEAVE_WRITTEN };

// A file that cannot be written keeps the user in the menu and stays in
// `unwritten` until it is written. Before a save replaces a file, the old
// one goes into a backup set of the track (flow/backups.h); a file saved
// without one (its line says "OK, no backup.") is added to `unbacked` as a
// host path. Each file is noted in the session's journal before it is
// replaced; an editor that has the track open elsewhere replaces none.
ExitChoice exit_menu(const Directories& dirs, int type, int N, Tables& m, UnwrittenFiles& unwritten,
                     std::vector<std::string>& unbacked, SessionJournal& journal);
