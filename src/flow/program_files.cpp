#include "flow/program_files.h"

namespace {

// Room for "KEY.jnl.old" in a name of 255 bytes.
constexpr std::size_t LONGEST_KEY = 240;

}  // namespace

std::optional<std::string> track_key(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > LONGEST_KEY) return std::nullopt;
    std::string key;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            return std::nullopt;
        key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return key;
}

std::optional<std::string> track_key_of(const std::string& track_directory) {
    std::string path = track_directory;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::size_t slash = path.rfind('/');
    return track_key(slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1));
}

std::string journal_path(const std::string& program, const std::string& key) {
    return program + "/journal/" + key + ".jnl";
}

std::string backups_path(const std::string& program, const std::string& key) { return program + "/backups/" + key; }
