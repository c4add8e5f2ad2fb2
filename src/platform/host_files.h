#pragma once
// Whole-file reads and safe replacement on host paths, shared by the DOS file
// layer and the command-line tool.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// The bytes of the file at `path`, its first `limit` at most; none when no
// file is there (a directory, a pipe or a device counts as none) or it
// cannot be read, with errno saying why where the system told. A read that
// fails part way, or finds the file shorter than it was when opened (cut
// under the reader), cannot be read (errno EIO for the second): none of its
// bytes is given as the file.
std::optional<std::string> read_host_file(const std::string& path, std::size_t limit = SIZE_MAX);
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

// A file that grows at its end, for a record kept as it is made: each append
// is on the disk when it returns. The test hook's APPEND operations strike it.
class AppendFile {
public:
    // Opens `path` for appending, creating it (and syncing its directory)
    // when it is missing; nullptr when it cannot be opened.
    static std::unique_ptr<AppendFile> open(const std::string& path);
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Writes the bytes at the end and flushes them to the disk. False when
    // any of that failed; the file is then cut back to its length before
    // the call where the system allows, so that no part of them is left.
    bool append(std::string_view bytes);
    // The file's length as this stream knows it.
    std::uint64_t size() const { return size_; }

private:
    AppendFile(std::FILE* stream, std::uint64_t size) : stream_(stream), size_(size) {}
    std::FILE* stream_;
    std::uint64_t size_;
};

// Listing and making directories: platform/host_dirs.h.

// Renames `from` to `to`, replacing a file at `to`, and makes the rename
// durable. False when it cannot be done; both are then as they were.
bool rename_host_file(const std::string& from, const std::string& to);
// Removes a file, or a directory that is empty. False when nothing was
// removed (nothing there, a directory with something in it, no permission).
bool remove_host_path(const std::string& path);
// Copies the file `from` to `to` as replace_host_file writes: `to` is wholly
// the copy, or as it was. False when `from` cannot be read or `to` written.
bool copy_host_file(const std::string& from, const std::string& to);
// Writes `bytes` as copy_host_file writes a copy (the test hook's COPY
// strikes it): for what belongs with copies, a backup set's list.
bool write_host_copy(const std::string& to, std::string_view bytes);

// Whether a name in a directory is a temporary of a replacement made here
// (".NAME.tmp-PID-N"), left behind by a save that was cut off; with `of`,
// a temporary of the file of that name only.
bool is_replacement_temporary(std::string_view name, std::string_view of = {});
// Removes the replacement temporaries in a directory (those of the file
// `of` alone, when given); the names removed.
std::vector<std::string> remove_replacement_temporaries(const std::string& directory, std::string_view of = {});

// Whether the test hook (inject_write_failure) strikes the operation `op`,
// a WriteFault::Op, begun now: for the file layer's own operations.
bool write_fault_strikes(unsigned op);
// The errno a struck step gives: the fault's own, else the step's usual one.
int fault_error(int usual);

}  // namespace dos
