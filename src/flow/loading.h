#pragma once
// Reads the track's tables from its LP files or from their TXT exports.

#include <string>

#include "data/mtrx.h"
#include "flow/working_files.h"

// Fills the tables of the game's slots from the current (track) directory,
// with the loading messages under the title.
void load_track_tables(LoadSource source, int N, const std::string& trk, int type, Tables& m);
