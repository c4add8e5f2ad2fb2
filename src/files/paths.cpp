#include "files/paths.h"

#include "platform/os_files.h"

namespace files {

std::string joined(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return dos::os::is_separator(dir.back()) ? dir + name : dir + "/" + name;
}

}  // namespace files
