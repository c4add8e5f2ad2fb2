#pragma once
// The backup sets of a track (host paths): before a save replaces a file,
// the old one is copied into backups/KEY/YYYYMMDD-HHMMSS/ in the program
// directory (an LP file by its name, an export as "tarvik/NAME"), one set a
// save; a second set in the same second is "-2", then "-3", and so on. The
// KEPT newest sets of a track are kept. Shared by the editor's saves and
// tarvik-lp's backups and restore.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/calendar.h"

namespace backups {

constexpr std::size_t KEPT = 20;

// The directory of exports inside a set, as inside a track directory.
constexpr const char* EXPORTS = "tarvik";

// Whether a name is a set's: a calendar stamp, alone or with "-N" (N >= 2).
bool is_set_name(std::string_view name);
// The name for a new set at `stamp` among the names in the directory.
std::string new_set_name(const std::string& stamp, const std::vector<std::string>& names);
// The sets among the names, oldest first.
std::vector<std::string> sets_in_order(const std::vector<std::string>& names);

// The sets in a track's backup directory (backups_path), oldest first;
// none when it cannot be read.
std::vector<std::string> sets_of(const std::string& track_backups);
// The files of a set, sorted: "race.lp", "tarvik/race.txt".
std::vector<std::string> files_of(const std::string& set_directory);

// One save's set, made in the track's backup directory at its first file.
class Set {
public:
    Set(std::string track_backups, const dos::CalendarTime& when);

    // Copies the file at the host path `from` into the set as `name` ("race.lp"
    // or "tarvik/race.txt"). True when it is kept or when there is no file
    // to keep; false when it is there and could not be kept.
    bool keep(const std::string& from, const std::string& name);
    // The set's name once made, else empty.
    const std::string& name() const { return name_; }

private:
    bool make();
    std::string track_backups_;
    std::string stamp_;
    std::string name_;
    bool failed_ = false;  // the set's directory could not be made
};

// Removes the oldest sets of a track beyond the KEPT newest, never the set
// `made` (the one a save has just made, even when the clock has gone back
// behind older sets); false when one could not be removed wholly.
bool rotate(const std::string& track_backups, const std::string& made);

}  // namespace backups
