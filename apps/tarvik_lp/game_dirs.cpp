/*
 * Finds a game's directories from host paths and takes the track lock for commands that write.
 * Going down, entry_named finds the spelling on disk of "tarvik" and "tracks"; going up,
 * track_file_at judges from a file's parent directories whether it lies in a track. Both locking
 * functions go through take_lock, which finishes cut-off backup sets once no editor holds the
 * track. The lock lives in a TrackLockHold, so whoever owns that object decides how long it lasts.
 */
#include "game_dirs.h"

#include <algorithm>
#include <vector>

#include "command.h"
#include "files.h"
#include "files/program_files.h"
#include "platform/calendar.h"
#include "platform/host_dirs.h"
#include "platform/shown_path.h"

namespace lp_tool {

namespace {

// Folds A to Z alone, whatever the locale; other bytes, such as accented letters, must match
// exactly.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(const std::string& a, const std::string& b) {
    // The sizes are compared first because this form of std::equal reads as many characters of b
    // as a has and would run past a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower(x) == lower(y);
           });
}

bool is_directory(const std::string& path) { return dos::host_path_kind(path) == dos::HostPathKind::DIRECTORY; }

}  // namespace

std::string entry_named(const std::string& dir, const std::string& name) {
    const auto names = dos::list_host_directory(dir);
    if (!names) return {};
    // The whole list is searched for the exact name first: with both "TARVIK" and "tarvik"
    // present, asking for "tarvik" gives "tarvik" although the other sorts before it.
    if (std::find(names->begin(), names->end(), name) != names->end()) return name;
    for (const std::string& entry : *names)  // sorted
        if (same_ignoring_case(entry, name)) return entry;
    return {};
}

bool program_directory(const std::string& game, std::string& program, std::string& error) {
    if (!is_directory(game)) {
        error = dos::shown_path(game) + ": no such directory";
        return false;
    }
    const std::string name = entry_named(game, "tarvik");
    // entry_named also finds plain files, so the entry must still prove to be a directory.
    if (name.empty() || !is_directory(joined(game, name))) {
        error = dos::shown_path(game) + ": no program directory 'tarvik' in it";
        return false;
    }
    program = joined(game, name);
    return true;
}

bool track_directory(const std::string& game, const std::string& key, std::string& track, std::string& error) {
    const std::string tracks = entry_named(game, "tracks");
    // A game without "tracks" and one whose "tracks" cannot be listed both give an empty loop and
    // end in the error below.
    const auto names = tracks.empty() ? std::nullopt : dos::list_host_directory(joined(game, tracks));
    for (const std::string& name : names.value_or(std::vector<std::string>{})) {
        const std::string path = joined(joined(game, tracks), name);
        // The key is compared first, so the disk is asked only about names that match; a plain
        // file with a matching name is passed over.
        if (track_key(name) == key && is_directory(path)) {
            track = path;
            return true;
        }
    }
    error = dos::shown_path(joined(game, "tracks")) + ": no track directory '" + key + "'";
    return false;
}

namespace {

// The track file at `dir`/`name` judged by the names of the path alone.
std::optional<TrackFile> track_file_by_names(std::string dir, std::string name) {
    // A track's export directory (a track of that name is a track).
    if (same_ignoring_case(base_name(dir), "tarvik") && !same_ignoring_case(base_name(dos::host_parent(dir)), "tracks")) {
        // /g/tracks/daytona/tarvik/race.txt becomes track /g/tracks/daytona with name
        // "tarvik/race.txt". In /g/tracks/tarvik/race.lp the parent is "tracks", so "tarvik" stays
        // the track.
        name = "tarvik/" + name;
        dir = dos::host_parent(dir);
    }
    const std::string tracks = dos::host_parent(dir);
    if (dir.empty() || tracks.empty() || !same_ignoring_case(base_name(tracks), "tracks")) return std::nullopt;
    std::string program, error;
    // A directory called "tracks" is not enough: without a program directory beside it the file
    // counts as an ordinary one.
    if (!program_directory(dos::host_parent(tracks), program, error)) return std::nullopt;
    return TrackFile{program, dir, name};
}

}  // namespace

std::optional<TrackFile> track_file_at(const std::string& path) {
    // A relative path such as "race.lp" does not show the directories above it, and the decision
    // rests on their names.
    const std::string absolute = dos::host_absolute(path);
    if (absolute.empty()) return std::nullopt;
    const std::string dir = dos::host_parent(absolute);
    const std::string name = base_name(absolute);
    // The path as written is tried before links are resolved, so a link placed inside "tracks"
    // counts as a track under its own name.
    if (auto found = track_file_by_names(dir, name)) return found;
    // A link to a track directory (or to its export directory) leads into
    // the track all the same.
    const std::string real = dos::host_real_directory(dir);
    return real.empty() ? std::nullopt : track_file_by_names(real, name);
}

namespace {

// Takes the track's lock and, when it is this process's, finishes the saves
// cut off; false when an editor holds it.
bool take_lock(const std::string& program, const std::string& track, const std::string& key,
               std::optional<TrackLockHold>& hold) {
    // `hold` is filled even when the lock is refused, which lets lock_for_writing read the other
    // holder from it.
    hold.emplace(program, key, dos::calendar_stamp(dos::local_calendar_time()));
    if (hold->lock().outcome == LockOutcome::HELD) return false;
    // Must come after the test for HELD: an editor that has the track may have a backup set under
    // way.
    finish_cut_off_backups(program, track);
    return true;
}

}  // namespace

bool lock_for_writing(const std::string& program, const std::string& track, const std::string& key,
                      std::optional<TrackLockHold>& hold) {
    if (take_lock(program, track, key, hold)) return true;
    // A reference into `hold`, so the reset has to wait until the message has been built.
    const LockHolder& other = hold->lock().other;
    report(key + ": open in Tarvik " + std::to_string(other.pid) + " on " + (other.host.empty() ? "?" : other.host) +
           " since " + other.since + "; nothing written (tarvik-lp unlock removes a lock left behind)");
    hold.reset();
    return false;
}

void finish_cut_off_saves(const std::string& program, const std::string& track, const std::string& key) {
    std::optional<TrackLockHold> hold;
    // The result is dropped on purpose, since a held track needs nothing done. The local `hold`
    // lets go of the lock on return.
    take_lock(program, track, key, hold);
}

}  // namespace lp_tool
