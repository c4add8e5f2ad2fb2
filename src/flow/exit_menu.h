#pragma once
// The exit menu after ESC in the editor: leave with or without saving the LP
// files and their TXT exports, or go back to the editor.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/mtrx.h"
#include "editor/session_journal.h"
#include "files/track_lock.h"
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

// What the saves keep of the files they replace, across the menu's
// attempts: the bytes of each file of the track as the session found or
// last wrote them, so that a change made outside meanwhile is told apart
// and kept; the files saved without a backup; the sets that keep an
// outside change.
struct SaveKeeping {
    std::map<std::string, std::optional<std::string>> known;  // by host path; nullopt: no file
    std::vector<std::string> unbacked;                        // host paths
    std::vector<std::string> outside_kept;                    // sets' host paths

    // Reads the game's LP files and exports as they are now, from the track
    // directory `track`: at the start of the session.
    void remember_track_files(const std::string& track, GameCode type);
    // Whether the bytes on the disk at `host` differ from those the session
    // read or wrote there (a file it never looked at: no).
    bool changed_outside(const std::string& host, const std::optional<std::string>& on_disk) const;
};

// The user's choice, true when it leaves: back to the editor (BACKSPACE), or
// leave without saving (ESC) or with every file of the choice written.
enum ExitChoice { BACK_TO_EDITOR = 0, LEAVE_UNSAVED, LEAVE_WRITTEN };

// A file that cannot be written keeps the user in the menu and stays in
// `unwritten` until it is written. A file whose bytes on the disk are those
// the save would write is left alone. Before a save replaces a file, the
// old one goes into a backup set of the track (files/backups.h); a file saved
// without one (its line says "OK, no backup.") is added to
// `keeping.unbacked`, one changed outside since the session read it ("OK,
// outside change kept.") makes its set one of `keeping.outside_kept`. Each
// file is noted in the session's journal before it is replaced; an editor
// that has the track open elsewhere replaces none. Before a choice writes,
// the track's lock (`hold`, where one is held) is kept (keep_track_lock):
// where another editor has the track now, the session is one that has it
// open elsewhere from then on.
ExitChoice exit_menu(const Directories& dirs, GameCode type, int N, Tables& m, UnwrittenFiles& unwritten,
                     SaveKeeping& keeping, SessionJournal& journal, TrackLockHold* hold = nullptr);
