#pragma once
// A track's files in the program directory (host paths): its recovery
// journal in journal/ and its backup sets in backups/, both named by the
// track's key. Nothing of these goes into the track directory.

#include <optional>
#include <string>
#include <string_view>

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

// Whether another directory beside the track's has its name but for case:
// the two would share one key, so neither gets a journal or backups.
bool has_case_twin(const std::string& track_directory);
constexpr const char* CASE_TWIN = "Case twin of another track: no journal or backups here.";
constexpr const char* BACKUPS_IN_THE_WAY = "A link or a file where backups belong: no backups here.";
constexpr const char* JOURNAL_IN_THE_WAY = "A link where the journal belongs: no journal.";

// The track's backup directory (backups_path) when its sets may be kept
// there: the track has a key and no case twin, and no link or other file
// stands where backups/ or backups/KEY belongs. nullopt otherwise.
std::optional<std::string> usable_backups_path(const std::string& program, const std::string& track_directory);
// The notice for a track whose backups cannot be kept, or nullptr (the
// track without a key is told of by run()).
const char* backups_notice(const std::string& program, const std::string& track_directory);

// Removes what saves cut off by a crash, a kill or a power cut left of the
// file layer's replacement temporaries: in the track directory, its export
// directory and the track's backup sets; the sets they were making are
// finished (finish_cut_off_backups). Called when the track is opened.
void remove_cut_off_temporaries(const std::string& program, const std::string& track);
// The backup sets' part of it: their temporaries removed, and the sets cut
// off finished (backups::finish_cut_off_sets). Under the track's lock.
void finish_cut_off_backups(const std::string& program, const std::string& track);
