#pragma once
// Whole-file reads and safe replacement on host paths, shared by the DOS file
// layer and the command-line tool.

#include <optional>
#include <string>
#include <string_view>

namespace dos {

std::optional<std::string> read_host_file(const std::string& path);
// Writes `bytes` beside `path`, flushes and syncs it, then renames it over
// `path`. On any failure the old file is untouched and no temporary remains.
bool replace_host_file(const std::string& path, std::string_view bytes);

}  // namespace dos
