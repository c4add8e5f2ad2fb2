/*
 * Turns a track's directory name into its key and builds the journal and backup paths on it. The
 * backup directory is given out only when the key, the case twin and the way to it pass their
 * tests, and the notice repeats those tests to name the reason. When a track is opened, leftover
 * temporaries are removed first and the cut-off backup sets are finished after that.
 */
#include "files/program_files.h"

#include "files/backups.h"
#include "files/paths.h"
#include "platform/dosfile.h"
#include "platform/host_dirs.h"
#include "platform/host_files.h"
#include "platform/os_files.h"

namespace {

// Room for "KEY.jnl.old" in a name of 255 bytes.
constexpr std::size_t LONGEST_KEY = 240;

}  // namespace

std::optional<std::string> track_key(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > LONGEST_KEY) return std::nullopt;
    std::string key;
    for (char c : name) {
        // Compared unsigned, since a signed char from 0x80 up would fall below 0x20 and refuse
        // every name with non-ASCII bytes.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            return std::nullopt;
        // Only A to Z are lowered, whatever the locale: "Daytona" gives "daytona", and other bytes
        // stay as they are.
        key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return key;
}

std::optional<std::string> track_key_of(const std::string& track_directory) {
    return track_key(files::last_name(track_directory));
}

std::string journal_path(const std::string& program, const std::string& key) {
    return program + "/journal/" + key + ".jnl";
}

std::string backups_path(const std::string& program, const std::string& key) { return program + "/backups/" + key; }

bool has_case_twin(const std::string& track_directory) {
    const std::string parent = dos::host_parent(track_directory);
    const std::string name = files::last_name(track_directory);
    // A parent that cannot be listed counts as holding no twin. The exact comparison skips the
    // track's own entry.
    for (const std::string& entry : dos::list_host_directory(parent).value_or(std::vector<std::string>{}))
        if (entry != name && dos::same_name(entry, name) &&
            dos::host_path_kind(parent + "/" + entry) == dos::HostPathKind::DIRECTORY)
            return true;
    return false;
}

std::optional<std::string> usable_backups_path(const std::string& program, const std::string& track_directory) {
    const auto key = track_key_of(track_directory);
    if (!key || has_case_twin(track_directory) ||
        dos::os::way_below(program, "backups/" + *key) != dos::os::Way::CLEAR)
        return std::nullopt;
    return backups_path(program, *key);
}

// A track without a key gives nullptr too, so nullptr alone does not mean that backups can be
// kept.
const char* backups_notice(const std::string& program, const std::string& track_directory) {
    const auto key = track_key_of(track_directory);
    if (!key) return nullptr;
    if (has_case_twin(track_directory)) return CASE_TWIN;
    if (dos::os::way_below(program, "backups/" + *key) != dos::os::Way::CLEAR) return BACKUPS_IN_THE_WAY;
    return nullptr;
}

void remove_cut_off_temporaries(const std::string& program, const std::string& track) {
    if (track.empty()) return;
    dos::remove_replacement_temporaries(track);
    if (const auto exports = dos::find_directory(track, backups::EXPORTS))
        dos::remove_replacement_temporaries(*exports);
    finish_cut_off_backups(program, track);
}

void finish_cut_off_backups(const std::string& program, const std::string& track) {
    const auto sets = usable_backups_path(program, track);
    if (!sets) return;
    for (const std::string& name : dos::list_host_directory(*sets).value_or(std::vector<std::string>{})) {
        const std::string set = *sets + "/" + name;
        // Links are passed over, here and for the export directory below, so that nothing is
        // removed through them in another place.
        if (dos::os::is_link(set) || dos::host_path_kind(set) != dos::HostPathKind::DIRECTORY) continue;
        dos::remove_replacement_temporaries(set);
        if (!dos::os::is_link(set + "/" + backups::EXPORTS))
            dos::remove_replacement_temporaries(set + "/" + backups::EXPORTS);
    }
    // Comes after the loop, so that the sets are finished with their temporaries already cleared.
    backups::finish_cut_off_sets(*sets, track);
}
