/*
 * Works on a copy, swapping separators one for one, so the length stays the same.
 */
#include "platform/shown_path.h"

#include "platform/os_files.h"

namespace dos {

std::string shown_path(std::string_view path) {
    std::string shown(path);
    for (char& c : shown)
        if (os::is_separator(c)) c = os::separator();
    return shown;
}

}  // namespace dos
