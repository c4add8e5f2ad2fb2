#pragma once
// The DOS file layer: relative paths with '\' between names, names matched
// without regard to case, text mode with CR LF on disk, and a current
// directory of the program's own. Code above it never sees a host path.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace dos {

// The current directory as a host path. Binding a host sets it to the
// process's working directory; tests set it to a temporary directory.
void set_current_directory(const std::string& host_path);
const std::string& current_directory();

// The host path of the directory a DOS path names, when it can be entered:
// from the current directory, or from the host directory `dir`.
std::optional<std::string> find_directory(std::string_view path);
std::optional<std::string> find_directory(const std::string& dir, std::string_view path);
// 0 on success, -1 when the directory cannot be entered.
int chdir(std::string_view path);
// When the file's content last changed, in nanoseconds since 1970; none for
// no file. From the current directory, or from the host directory `dir`.
std::optional<std::int64_t> modified_ns(std::string_view path);
std::optional<std::int64_t> modified_ns(const std::string& dir, std::string_view path);
// 0 on success, -1 on failure (an existing directory is a failure, as in DOS).
int mkdir(std::string_view path);  // -1 with errno on failure
int mkdir(const std::string& dir, std::string_view path);

// Whether two names are one to DOS: equal without regard to case.
bool same_name(std::string_view a, std::string_view b);

// The host path a DOS path names: each existing name matched without regard
// to case, names not found kept as given (so a new file gets the typed name).
// From the current directory, or from the host directory `dir`.
std::string resolve(std::string_view path);
std::string resolve(const std::string& dir, std::string_view path);

// A buffered stream, as fopen gives it. "rb", "wb", "rt" or "wt".
class File {
public:
    // No file (nullptr) when it cannot be opened, as fopen gives NULL, or
    // when a directory, a pipe or a device is at the path.
    static std::unique_ptr<File> open(std::string_view path, std::string_view mode);
    // The same for a path inside the host directory `dir`.
    static std::unique_ptr<File> open(const std::string& dir, std::string_view path, std::string_view mode);

    // A new file that replaces `path` only when commit() succeeds: the data
    // goes to a temporary file beside it, which commit flushes, syncs and
    // renames over the old one. Without a successful commit the old file
    // keeps its content and the temporary is removed. Mode "wb" or "wt".
    // No file (nullptr) with errno saying why, as fopen gives it.
    static std::unique_ptr<File> replace(std::string_view path, std::string_view mode);
    // The same for a path inside the host directory `dir`.
    static std::unique_ptr<File> replace(const std::string& dir, std::string_view path, std::string_view mode);

    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    int getc();                          // EOF at the end
    bool putc(int c);
    bool seek(long offset);              // from the start, as fseek(f, offset, 0)
    char* gets(char* buffer, int size);  // fgets
    bool write(const void* data, std::size_t size);
    std::size_t read(void* data, std::size_t size);
    bool printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Close a replacement and put it in place; false when anything failed.
    bool commit();
    // False once a write has failed.
    bool good() const { return !failed_; }
    // The system's error number of the first failure (errno), 0 before one.
    int error() const { return error_; }

private:
    File(std::FILE* stream, bool text, std::string final_path, std::string temp_path);
    void fail(int error);
    std::FILE* stream_;
    bool text_;
    bool failed_ = false;
    int error_ = 0;
    std::string final_path_;  // set for a replacement
    std::string temp_path_;
};

// Test hook: makes file operations fail as a failing disk would, so tests
// can show that a failed save keeps the old file and leaves no temporary.
// The program never sets it. It strikes the operations named in `ops`
// (replacements alone unless set otherwise), from the (skip + 1)-th of them
// on, until it is set to WriteFault{} again. On a replacement (File::replace,
// replace_host_file) and a copy (copy_host_file):
// CREATE  the temporary cannot be created;
// WRITE   the disk is full: the first `bytes` bytes of the replacement
//         reach it, later writes fail;
// SYNC    flushing it to the disk fails;
// RENAME  renaming it over the old file fails.
// On an append file (AppendFile): CREATE it cannot be opened; WRITE the
// disk fills after `bytes` more bytes; SYNC or RENAME flushing fails. A
// rename, a listing, a removal or a making of directories fails whatever
// the kind.
// A read of a whole file (read_host_file) is struck by the kind READ alone,
// with `ops` READ_FILE, and only the (skip + 1)-th: its first `bytes` bytes
// come, then the read fails, as a failing disk or a file cut short while it
// is read makes it fail; later reads go through.
// The failing step gives `error` as its errno: EACCES for a directory or a
// file this process may not write, EROFS for a read-only disk; 0 gives the
// step's usual one (ENOSPC for CREATE and WRITE, EIO for SYNC, RENAME and
// READ).
struct WriteFault {
    enum Kind { NONE, CREATE, WRITE, SYNC, RENAME, READ } kind = NONE;
    int skip = 0;
    long bytes = 0;
    int error = 0;
    enum Op : unsigned {
        REPLACE = 1, APPEND = 2, MOVE = 4, COPY = 8, MAKE_DIRECTORY = 16, REMOVE = 32, LIST = 64,
        ALL = 127,  // every operation that writes
        READ_FILE = 128,
    };
    unsigned ops = REPLACE;
};
void inject_write_failure(const WriteFault& fault);

// How many operations the fault has struck since it was set.
int injected_failures();

// What kept the file at a DOS path from being written, from the system's
// error number: a file marked read-only is refused as any file this process
// may not write, and is told apart by its own permission bits. From the
// current directory, or from the host directory `dir`, as read_trouble.
enum class WriteTrouble { read_only, disk_full, no_permission, in_use, other };
WriteTrouble write_trouble(std::string_view path, int error);
WriteTrouble write_trouble(const std::string& dir, std::string_view path, int error);
// Why a file at a DOS path that is there cannot be read (the system's error
// number), or nothing: it can be read, or it is not there (a directory, a
// pipe or a device counts as not there, as for File::open).
std::optional<int> read_trouble(std::string_view path);
std::optional<int> read_trouble(const std::string& dir, std::string_view path);
// What read_trouble found, in the user's words: "no permission", "it is in
// use by another program", else the system's.
std::string read_trouble_text(int error);

// The system's words for an error number; EBUSY, which the Windows form
// gives for a file another program holds open, "in use by another program".
std::string error_text(int error);

}  // namespace dos
