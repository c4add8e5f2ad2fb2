#pragma once
// The track's working files: is the track there, LP or TXT, a missing LP
// file created on request, and the record count from "race.lp".

#include <map>
#include <optional>
#include <string>

#include "data/mtrx.h"

#include "flow/directories.h"

enum class LoadSource { LP, TXT };

struct Preparation {
    LoadSource source = LoadSource::LP;
    int N = 0;
    // The LP files created for this session alone, where another editor has
    // the track: their bytes by slot, loaded as the files, never written.
    std::map<int, std::string> unwritten;
};

// The track's directory, "tracks\TRKID" in the game directory; empty when it
// is not there. Found first, so that the track's lock can be taken before
// any of its files is looked at.
std::string track_directory(const Directories& dirs, const std::string& trkid);

// Makes the track in dirs.track (as track_directory found it) ready: checks
// that it is there and available and settles the load source and N;
// nullopt sends the user back to the track menu, with no track in dirs. A
// given `answer` is taken for the LP-or-TXT question, which is then not
// asked. Without `may_write` (another editor has the track) a missing LP
// file is created in `unwritten` alone.
std::optional<Preparation> prepare_track(Directories& dirs, GameCode type, const std::string& trkid,
                                         std::optional<LoadSource> answer = std::nullopt, bool may_write = true);

// Ends the run over a file of the track that is there but cannot be read
// (the system's error number `error`), as over one that cannot be created:
// the line in the dialogue's strip, a key, the line on the console and
// status 1; never taken for a missing file, so nothing is offered or
// written for it. `what` names it: "LP-file #9", "TXT-file #5".
[[noreturn]] void refuse_unreadable_file(const std::string& what, int error);

// Why the track cannot be started as asked, in one line, or nothing: its
// directory is missing or it is not available, or `exports` are wanted and
// one of the game's is missing.
std::optional<std::string> track_problem(const Directories& dirs, GameCode type, const std::string& trkid,
                                         bool exports);
