/*
 * Answers what a host path is and lists, makes and removes directories, mostly through the os
 * layer. Paths are worked out as text first: host_absolute gives the normal form that
 * make_host_directories walks and host_parent cuts. Listing and making ask the test hook before
 * they touch the disk, so a struck call fails with errno set and changes nothing.
 */
#include "platform/host_dirs.h"

#include <cerrno>

#include <algorithm>
#include <filesystem>

#include "platform/dosfile.h"
#include "platform/host_files.h"
#include "platform/os_files.h"

namespace dos {

HostPathKind host_path_kind(const std::string& path) {
    switch (os::status(path).kind) {
    case os::Kind::NONE: return HostPathKind::MISSING;
    case os::Kind::FILE: return HostPathKind::FILE;
    case os::Kind::DIRECTORY: return HostPathKind::DIRECTORY;
    default: return HostPathKind::OTHER;
    }
}

std::optional<std::vector<std::string>> list_host_directory(const std::string& path) {
    if (write_fault_strikes(WriteFault::LIST)) {
        errno = fault_error(EACCES);
        return std::nullopt;
    }
    auto names = os::list_directory(path);
    if (names) std::sort(names->begin(), names->end());
    return names;
}

bool make_host_directory(const std::string& path) {
    if (write_fault_strikes(WriteFault::MAKE_DIRECTORY)) {
        errno = fault_error(EACCES);
        return false;
    }
    return os::make_directory(path);
}

bool make_host_directories(const std::string& path) {
    if (write_fault_strikes(WriteFault::MAKE_DIRECTORY)) {
        errno = fault_error(EACCES);
        return false;
    }
    // The normal form has no empty, "." or ".." names, so past the root each separator ends one
    // directory to make: /a/b is tried as /a, then /a/b.
    const std::string full = host_absolute(path);
    if (full.empty()) return false;
    int error = 0;  // the first directory that could not be made says why
    for (std::size_t at = os::root_length(full); at <= full.size(); ++at) {
        if (at < full.size() && !os::is_separator(full[at])) continue;
        const std::string prefix = full.substr(0, at);
        // A failure does not stop the walk. The check of the whole path after the loop decides, so
        // a directory that another process made meanwhile still counts as success.
        if (os::status(prefix).kind != os::Kind::DIRECTORY && !os::make_directory(prefix) && error == 0)
            error = errno;
    }
    if (os::status(full).kind == os::Kind::DIRECTORY) return true;
    errno = error != 0 ? error : ENOTDIR;
    return false;
}

void remove_host_tree(const std::string& path) {
    // The standard library's walk, which removes a link and not what it names.
    std::error_code ec;
    std::filesystem::remove_all(os::fs_path(path), ec);
}

std::string host_absolute(const std::string& path) {
    std::string full = path;
    if (os::root_length(path) == 0) {
        const auto here = os::working_directory();
        if (!here) return "";
        full = *here + os::separator() + path;
    }
    const std::size_t root = os::root_length(full);
    std::vector<std::string> names;
    for (std::size_t start = root; start <= full.size();) {
        std::size_t end = start;
        while (end < full.size() && !os::is_separator(full[end])) ++end;
        const std::string name = full.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name == ".") continue;
        // At the root there is no name to take off, so /../a gives /a. Links are not followed:
        // /a/../b gives /b whatever /a points to.
        if (name == "..") {
            if (!names.empty()) names.pop_back();
            continue;
        }
        names.push_back(name);
    }
    std::string result = full.substr(0, root);
    for (char& c : result)
        if (os::is_separator(c)) c = os::separator();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) result += os::separator();
        result += names[i];
    }
    return result;
}

std::string host_parent(const std::string& path) {
    const std::string full = host_absolute(path);
    const std::size_t root = os::root_length(full);
    if (full.size() <= root) return "";
    // For /a/b the name starts at 3, which gives /a without its separator; for /a it starts at 1,
    // the root's length, so the root keeps its separator.
    const std::size_t start = os::name_start(full);
    if (start <= root) return full.substr(0, root);
    return full.substr(0, start - 1);
}

}  // namespace dos
