#pragma once
// Reads the track's tables from its LP files or from their TXT exports.

#include <map>
#include <string>
#include <vector>

#include "data/mtrx.h"
#include "flow/working_files.h"

// Fills the tables of the game's slots from the track directory `track`,
// with the loading messages under the title. Gives a notice for each LP
// file that did not hold N records, or whose count field is not N, and for
// each export whose record lines shift, run out before N, or that is older
// than its LP file and differs from it: they load all the same. An LP
// file among `unwritten` (by slot) is read from its bytes there.
std::vector<std::string> load_track_tables(const std::string& track, LoadSource source, int N, const std::string& trk,
                                           GameCode type, Tables& m,
                                           const std::map<int, std::string>& unwritten = {});
