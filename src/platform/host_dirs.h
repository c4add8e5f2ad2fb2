#pragma once
// Directories on host paths, for the command-line tool: what a path is, the
// names a directory holds, making and removing directories.

#include <optional>
#include <string>
#include <vector>

namespace dos {

enum class HostPathKind { MISSING, FILE, DIRECTORY, OTHER };
HostPathKind host_path_kind(const std::string& path);

// The names of a directory's entries, sorted, without "." and "..";
// nothing, with errno the reason, when it cannot be read.
std::optional<std::vector<std::string>> list_host_directory(const std::string& path);

// Makes one directory; false (errno the reason) when it exists already or
// cannot be made.
bool make_host_directory(const std::string& path);
// Makes a directory and its missing parents; true when it is a directory
// afterwards, else false with errno the reason of the first that failed. Listing is struck by the test hook's LIST, making directories
// by its MAKE_DIRECTORY (platform/dosfile.h).
bool make_host_directories(const std::string& path);
// Removes a file or a directory with everything in it, as far as it can.
void remove_host_tree(const std::string& path);

// `path` as an absolute path, its "." and ".." taken out by the names alone,
// no separator at its end but the root's; empty when the working directory
// cannot be found.
std::string host_absolute(const std::string& path);
// The directory that holds `path` (a file or a directory), as an absolute
// path; empty at the root.
std::string host_parent(const std::string& path);

}  // namespace dos
