/*
 * Turns a track's directory name into a checked key and builds the journal and backup paths from
 * it. The cleanup takes the same key to find the track's backup sets, after clearing the track
 * directory and its exports, which need no key.
 */
#include "flow/program_files.h"

#include "flow/backups.h"
#include "platform/dosfile.h"
#include "platform/host_files.h"

namespace {

// Room for "KEY.jnl.old" in a name of 255 bytes.
constexpr std::size_t LONGEST_KEY = 240;

}  // namespace

std::optional<std::string> track_key(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > LONGEST_KEY) return std::nullopt;
    std::string key;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Tested unsigned, so bytes above 0x7f are not taken for control characters where char is
        // signed.
        if (u < 0x20 || u == 0x7f || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            return std::nullopt;
        key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return key;
}

std::optional<std::string> track_key_of(const std::string& track_directory) {
    // Trailing slashes would leave an empty last name: "/tracks/Monza/" gives "monza", while "/"
    // alone gives nullopt.
    std::string path = track_directory;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::size_t slash = path.rfind('/');
    return track_key(slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1));
}

std::string journal_path(const std::string& program, const std::string& key) {
    return program + "/journal/" + key + ".jnl";
}

std::string backups_path(const std::string& program, const std::string& key) { return program + "/backups/" + key; }

void remove_cut_off_temporaries(const Directories& dirs) {
    if (dirs.track.empty()) return;
    dos::remove_replacement_temporaries(dirs.track);
    // The export directory is looked up from the current directory, so that is switched to the
    // track and put back afterwards.
    const std::string here = dos::current_directory();
    dos::set_current_directory(dirs.track);
    if (const auto exports = dos::find_directory(backups::EXPORTS)) dos::remove_replacement_temporaries(*exports);
    dos::set_current_directory(here);
    const auto key = track_key_of(dirs.track);
    if (!key) return;
    const std::string sets = backups_path(dirs.program, *key);
    for (const std::string& set : backups::sets_of(sets)) {
        dos::remove_replacement_temporaries(sets + "/" + set);
        dos::remove_replacement_temporaries(sets + "/" + set + "/" + backups::EXPORTS);
    }
}
