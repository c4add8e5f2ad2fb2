#pragma once
// The backup sets of a track (host paths): before a save replaces a file,
// the old one is copied into backups/KEY/YYYYMMDD-HHMMSS/ in the program
// directory (an LP file by its name, an export as "tarvik/NAME"), one set a
// save; a second set in the same second is "-2", then "-3", and so on. A set
// is built as "STAMP.part" and takes its name when the save ends, with its
// list of files; a save that replaced nothing leaves no set. backups/KEY/
// original/ holds every LP file and export of the track as the first save
// that replaced one found them; it is never rotated out. The KEPT newest
// other sets of a track are kept. Shared by the editor's saves and
// tarvik-lp's commands that replace a track's files.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/calendar.h"

namespace backups {

constexpr std::size_t KEPT = 20;

// The directory of exports inside a set, as inside a track directory.
constexpr const char* EXPORTS = "tarvik";
// The set of the files as they were before any save replaced one.
constexpr const char* ORIGINAL = "original";
// A set's list of its files, beside them.
constexpr const char* LIST = "files.lst";

// Whether a name is a set's: a calendar stamp, alone or with "-N" (N >= 2).
bool is_set_name(std::string_view name);
// The name for a new set at `stamp` among the names in the directory.
std::string new_set_name(const std::string& stamp, const std::vector<std::string>& names);
// The sets among the names, oldest first.
std::vector<std::string> sets_in_order(const std::vector<std::string>& names);

// The stamped sets in a track's backup directory (backups_path), oldest
// first, the original and links left out; none when it cannot be read.
std::vector<std::string> sets_of(const std::string& track_backups);
// The files of a set, sorted: "race.lp", "tarvik/race.txt"; links and the
// list left out.
std::vector<std::string> files_of(const std::string& set_directory);

// What a set's list says: the track directory's exact name and, per file,
// its size and CRC-32.
struct SetList {
    struct File {
        std::string name;
        std::uint64_t size = 0;
        std::uint32_t crc = 0;
    };
    std::string track;
    std::vector<File> files;
};
std::string list_text(const SetList& list);
// nullopt for a text that is no list.
std::optional<SetList> parse_list(std::string_view text);
// The list of the set at a path; nullopt when it has none (a set from before
// lists were kept) or it cannot be read.
std::optional<SetList> list_of(const std::string& set_directory);

// The file of the track that a set's file name stands for ("race.lp",
// "tarvik/race.txt"), the names matched as DOS names; where it would be
// made when there is none.
std::string track_path(const std::string& track, const std::string& name);
// Every LP file and export of the track on its disk now, by their names in a
// set.
std::vector<std::string> track_files(const std::string& track);

// One save's set: `track_backups` the track's backup directory, `track` the
// track directory.
class Set {
public:
    Set(std::string track_backups, std::string track, const dos::CalendarTime& when);
    Set(const Set&) = delete;
    Set& operator=(const Set&) = delete;

    // Copies the file at the host path `from` into the set as `name` ("race.lp"
    // or "tarvik/race.txt") before it is replaced, the track's original set
    // first when there is none. True when it is kept or when there is no
    // file to keep; false when it is there and could not be kept.
    bool keep(const std::string& from, const std::string& name);
    // The replacement failed: the file is as it was, and its copy goes.
    void drop(const std::string& name);
    // Ends the save: the set, its list written, takes its stamped name and
    // the oldest beyond KEPT go; a set that keeps nothing is removed. The
    // set's path, empty when no set was kept.
    std::string finish();

private:
    bool make();
    std::string track_backups_;
    std::string track_;
    std::string stamp_;
    std::string part_;  // the set while the save goes on, once made
    std::vector<std::string> kept_;
    bool failed_ = false;  // the set's directory could not be made
};

// Finishes the sets of saves cut off by a kill or a power cut, when the
// track is opened: a copy whose file in the track is still the same bytes
// was never replaced and goes; a set that keeps anything else takes its
// stamped name, one that keeps nothing goes. An original left half made
// goes too (it is made whole before any file is replaced).
void finish_cut_off_sets(const std::string& track_backups, const std::string& track);
// Whether a track's backup directory holds a set that a save cut off left
// unfinished ("STAMP.part", "original.part").
bool has_cut_off_sets(const std::string& track_backups);

// Makes room for a set about to take its name: removes the oldest sets of
// the track beyond the KEPT - 1 newest, so that a kill at any moment leaves
// at most KEPT besides the original. A set whose list names a track
// directory other than `track_name` is not this track's and stays. False
// when one could not be removed wholly.
bool make_room(const std::string& track_backups, const std::string& track_name);

// Files of a track replaced by a command of tarvik-lp: each with its new
// bytes; a file whose bytes are those already on the disk is left alone.
struct NewFile {
    std::string name;  // in a set: "race.lp", "tarvik/race.txt"
    std::string bytes;
};
struct Replaced {
    struct Unwritten {
        std::string path;  // a host path, as it was
        int error;         // errno of the failure, for the message
    };
    std::string set;                   // the set's path; empty when none was needed
    std::vector<std::string> written;  // host paths
    std::vector<Unwritten> unwritten;
    bool backed_up = true;               // false: nothing was replaced, since no set could be kept
};
// Replaces the files in the track directory as a save does: each old file
// kept in a new set of the track first; none is replaced when one cannot be
// kept. `track_backups` empty: the track may have none (see program_files.h),
// so only files not there yet are written.
Replaced replace_in_track(const std::string& track_backups, const std::string& track,
                          const std::vector<NewFile>& files, const dos::CalendarTime& when);

}  // namespace backups
