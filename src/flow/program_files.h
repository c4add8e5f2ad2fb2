#pragma once
// A track's files in the program directory (host paths): its recovery
// journal in journal/ and its backup sets in backups/, both named by the
// track's key. Nothing of these goes into the track directory.

#include <optional>
#include <string>
#include <string_view>

#include "flow/directories.h"

// The key a track's journal and backups go by: the name of its directory as
// it stands on the disk, lower-cased, used as one path component. nullopt
// when that name is no plain file name (empty, "." or "..", a separator, a
// drive's colon, a character a file name cannot hold, or too long), so that
// it cannot lead a path out of the program directory.
std::optional<std::string> track_key(std::string_view directory_name);
// The key of the track directory at a host path (its last name).
std::optional<std::string> track_key_of(const std::string& track_directory);

// program/journal/KEY.jnl, the journal of the track's unsaved changes.
std::string journal_path(const std::string& program, const std::string& key);
// program/backups/KEY, which holds the track's backup sets.
std::string backups_path(const std::string& program, const std::string& key);


// Removes what saves cut off by a crash, a kill or a power cut left of the
// file layer's replacement temporaries: in the track directory, its export
// directory and the track's backup sets. Called when the track is opened.
void remove_cut_off_temporaries(const Directories& dirs);
