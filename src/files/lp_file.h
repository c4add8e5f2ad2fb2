#pragma once
// An LP file as it lies on the disk, read one way for the editor and
// tarvik-lp: its bytes, its count field and the whole records it holds.
// What each makes of a short or odd file is its own: the editor reads what
// is there, the tool refuses what is not an LP file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace files {

struct LpFile {
    std::string bytes;
    long long count = -1;   // the count field; -1 when the bytes are fewer than its four
    long long records = 0;  // the whole records after the count field
    // Whether the bytes are the count field and whole records, nothing more.
    bool whole() const;
};

// The LP file these bytes are.
LpFile lp_file_of(std::string bytes);

// The LP file at a host path, its first `limit` bytes at most (a longer
// file's tail is not read); none when no file is there (a directory, a pipe
// or a device counts as none) or it cannot be read, with errno saying why
// where the system told.
std::optional<LpFile> read_lp_file(const std::string& path, std::size_t limit = SIZE_MAX);

}  // namespace files
