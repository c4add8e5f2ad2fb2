#pragma once
// A game directory as the editor finds its way in it, on host paths: names
// matched without regard to case, the program directory "tarvik", the
// track directories in "tracks", and a track's backup sets.

#include <optional>
#include <string>

#include "files/track_lock.h"

namespace lp_tool {

// The name in `dir` that `name` means: itself when it is there, else the
// first (in sorted order) that differs only in case; empty when none.
std::string entry_named(const std::string& dir, const std::string& name);

// GAMEDIR/tarvik, where the editor runs; false with `error` when the game
// directory or it is not there.
bool program_directory(const std::string& game, std::string& program, std::string& error);
// The directory in GAMEDIR/tracks whose key (files/program_files.h) is
// `key`; false with `error` when there is none.
bool track_directory(const std::string& game, const std::string& key, std::string& track, std::string& error);

// A file in a track directory of a game (GAMEDIR/tracks/TRKID/NAME, or an
// export in its tarvik/ directory), which a command replaces only with a
// backup set of the track first.
struct TrackFile {
    std::string program;  // GAMEDIR/tarvik
    std::string track;    // the track directory
    std::string name;     // as in a set: "race.lp", "tarvik/race.txt"
};
std::optional<TrackFile> track_file_at(const std::string& path);

// Takes the lock of the track directory `track` (its key `key`) for a
// command that writes into it, held as long as `hold` is; false, reported,
// when an editor has the track open. Once it is held, the backup sets that
// saves cut off left unfinished are finished as the editor finishes them
// when it opens the track, so a set kept by such a save is a set like any
// other before the command reads or makes one.
bool lock_for_writing(const std::string& program, const std::string& track, const std::string& key,
                      std::optional<TrackLockHold>& hold);
// The same finishing for a command that only reads the track's sets, under
// the track's lock for that moment; nothing when an editor has the track
// open (it finished them when it opened it, and a set of its own may be
// under way).
void finish_cut_off_saves(const std::string& program, const std::string& track, const std::string& key);

}  // namespace lp_tool
