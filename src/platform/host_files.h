#pragma once
// Whole-file reads and safe replacement on host paths, shared by the DOS file
// layer and the command-line tool.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace dos {

std::optional<std::string> read_host_file(const std::string& path);
// Writes `bytes` beside `path`, flushes and syncs it, then renames it over
// `path`. On any failure the old file is untouched and no temporary remains.
bool replace_host_file(const std::string& path, std::string_view bytes);

// The two halves of a replacement. open_replacement opens a new temporary
// file beside `path` with the permission bits of the file it replaces, or
// gives nullptr (also when `path` is a directory or a file this process may
// not write). commit_replacement flushes, syncs and closes the stream and
// renames the temporary over `path`; `ok` false (an earlier write failed) or
// any failure removes the temporary and leaves `path` as it was.
std::FILE* open_replacement(const std::string& path, std::string& temp_path);
bool commit_replacement(std::FILE* stream, bool ok, const std::string& temp_path, const std::string& path);
// fwrite into a stream of open_replacement (or any stream): the number of
// bytes written, short when the disk is full.
std::size_t write_replacement(std::FILE* stream, const void* data, std::size_t size);

}  // namespace dos
