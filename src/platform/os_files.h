#pragma once
// The operating system's file calls, one form for POSIX (os_files_posix.cpp)
// and one for Windows (os_files_windows.cpp). Paths are UTF-8 on both. On
// Windows '\' and '/' both separate names, the wide-character calls take the
// path at this boundary, and "name\.." is refused where the name is no
// directory, as POSIX refuses it (Windows would drop both unlooked-at). The
// file layer above (host_files, dosfile) is written once against these.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dos::os {

enum class Kind { NONE, FILE, DIRECTORY, OTHER };

struct Status {
    Kind kind = Kind::NONE;
    // The path cannot be looked at for another reason than its absence.
    bool unknown = false;
    // This process may write the file (not read-only, not denied to it).
    bool writable = false;
    // A file marked read-only for everyone: no write permission bits, or
    // Windows's read-only attribute.
    bool marked_read_only = false;
    // The permission bits a replacement takes over; 0 where the system has none.
    unsigned mode = 0;
    // The last change of the content, in nanoseconds since 1970 (UTC).
    std::int64_t modified_ns = 0;
};

// What `path` names, following a final symbolic link.
Status status(const std::string& path);
// Whether anything, a dangling link too, is at `path`.
bool exists(const std::string& path);

// What lies on the way from `base` down to `base`/`relative`, for the files
// the program keeps of its own (journal, lock, backup sets): links above
// `base` are the user's business, below it none may lead elsewhere. Each
// name of `relative` that is there is checked without following it (lstat;
// on Windows the reparse-point attribute): CLEAR when every one but the last
// is a real directory and none is a link or a junction; names not there yet
// are clear, since they are made as directories or files, never followed.
enum class Way { CLEAR, LINK, NOT_DIRECTORY };
Way way_below(const std::string& base, const std::string& relative);
// Whether `path` itself is a symbolic link or another reparse point.
bool is_link(const std::string& path);
// The last name of `path` as the directory stores it, when the system finds
// it there by its own rules: the name itself on POSIX; on Windows, where
// names match without regard to case, the stored spelling.
std::optional<std::string> stored_name(const std::string& path);

bool is_separator(char c);
// The separator the system writes its own paths with: '/', or '\' on Windows.
char separator();
// The part of an absolute path that has no parent: "/" on POSIX; "C:/",
// "C:" or "//server/share/" on Windows. 0 for a relative path.
std::size_t root_length(const std::string& path);

// Where the last name of `path` starts: after its last separator, or after
// a root that ends without one ("C:").
inline std::size_t name_start(const std::string& path) {
    std::size_t start = root_length(path);
    for (std::size_t i = start; i < path.size(); ++i)
        if (is_separator(path[i])) start = i + 1;
    return start;
}

// fopen with "rb", "wb" or "ab".
std::FILE* open(const std::string& path, const char* mode);
// A new file for writing in binary, which must not exist yet (nullptr with
// errno EEXIST when it does): the temporary of a replacement. It gets the
// permission bits of the file it is to replace, or a new file's when
// `replaced` is nullptr.
std::FILE* create_new(const std::string& path, const Status* replaced);
// Flushes the stream and its file's data to the disk.
bool flush_to_disk(std::FILE* stream);
// The same for the file's content alone (not its times), as an append needs.
bool flush_data_to_disk(std::FILE* stream);
// An unbuffered stream that writes at the end of `path`, which is made when
// missing (its directory then synced); `size` gets the file's length. A
// link at `path`, dangling or not, is never followed (nullptr, errno ELOOP).
std::FILE* open_append(const std::string& path, std::uint64_t& size);
// Cuts the stream's file back to `size` bytes.
bool truncate(std::FILE* stream, std::uint64_t size);
// The length of the file a stream has open, as it is now; none where the
// system cannot tell.
std::optional<std::uint64_t> stream_length(std::FILE* stream);
// Renames the file `from` over `to` (which may exist) and makes the rename
// durable in both directories.
bool replace(const std::string& from, const std::string& to);
// Renames the file `from` to `to` only where nothing is at `to` (false with
// errno EEXIST when something is), durable as replace is. Atomic where the
// file system has hard links (and on Windows); elsewhere a look, then a rename.
bool rename_new(const std::string& from, const std::string& to);
bool remove_file(const std::string& path);
// An empty directory removed; false when it holds anything.
bool remove_directory(const std::string& path);
// A new directory; false when anything is at `path` already.
bool make_directory(const std::string& path);
// Whether this process may make `path` (a directory) its current one.
bool may_enter(const std::string& path);
// The names in a directory, "." and ".." left out, in no given order.
std::optional<std::vector<std::string>> list_directory(const std::string& path);

// A UTF-8 path as std::filesystem takes it: from a plain string it would
// read the ANSI code page on Windows. (Its string() gives UTF-8 back.)
inline std::filesystem::path fs_path(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

// The process's working directory as an absolute path; nullopt when it
// cannot be found.
std::optional<std::string> working_directory();
unsigned long process_id();

}  // namespace dos::os
