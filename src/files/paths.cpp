/*
 * Builds and takes apart host paths, leaving what counts as a separator to the platform layer.
 */
#include "files/paths.h"

#include "platform/os_files.h"

namespace files {

std::string joined(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return dos::os::is_separator(dir.back()) ? dir + name : dir + "/" + name;
}

std::string last_name(const std::string& path) {
    // Trailing separators go first, or "tracks/daytona/" would end in an empty name; a lone "/"
    // stays.
    std::string p = path;
    while (p.size() > 1 && dos::os::is_separator(p.back())) p.pop_back();
    return p.substr(dos::os::name_start(p));
}

}  // namespace files
