#pragma once
// The track's working files: is the track there, LP or TXT, a missing LP
// file created on request, and the record count from "race.lp".

#include <optional>
#include <string>

#include "flow/directories.h"

enum class LoadSource { LP, TXT };

struct Preparation {
    LoadSource source = LoadSource::LP;
    int N = 0;
};

// Enters the track (dirs.track is set and is the current directory) and
// settles the load source and N; nullopt sends the user back to the track
// menu, with the program directory current again.
std::optional<Preparation> prepare_track(Directories& dirs, int type, const std::string& trkid);
