/*
 * Carries out the file calls through POSIX, where paths pass to the system as plain bytes.
 * Failures come back as false, nullptr or nullopt, with errno as the failing call left it. A
 * replacement runs through several functions: status reads the target's mode, create_new gives it
 * to a temporary, the caller writes and calls flush_to_disk, and replace renames it into place.
 * The flush has to come before the rename, or a crash could leave the new name on incomplete
 * content.
 */
#include "platform/os_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace dos::os {

namespace {

// Works on the text alone: "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".", so the
// result can always be opened as a directory.
std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void sync_directory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);  // the rename is durable once the directory is; best effort
    ::close(fd);
}

}  // namespace

Status status(const std::string& path) {
    Status s;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // Only ENOENT counts as plain absence. A path that runs through a regular file fails with
        // ENOTDIR and so is unknown, with kind still NONE.
        s.unknown = errno != ENOENT;
        return s;
    }
    s.kind = S_ISREG(st.st_mode) ? Kind::FILE : S_ISDIR(st.st_mode) ? Kind::DIRECTORY : Kind::OTHER;
    // Keeps the set-id and sticky bits beside the nine permission bits and drops the file type, so
    // create_new can hand the value to fchmod.
    s.mode = st.st_mode & 07777;
    // One write bit for anyone is enough to clear this: 0444 is marked, 0644 is not.
    s.marked_read_only = s.kind == Kind::FILE && (st.st_mode & 0222) == 0;
    // A file without a write bit is read-only for root too, who passes access().
    s.writable = ::access(path.c_str(), W_OK) == 0 && !s.marked_read_only;
    // Widened before the multiplication, which would overflow a 32-bit time_t.
    s.modified_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool is_link(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Looks at each longer prefix in turn: for "a/b" first base/a, then base/a/b. Empty names from
// doubled slashes are skipped.
Way way_below(const std::string& base, const std::string& relative) {
    std::string path = base;
    std::size_t at = 0;
    while (at < relative.size()) {
        std::size_t end = relative.find('/', at);
        if (end == std::string::npos) end = relative.size();
        if (end > at) {
            path.push_back('/');
            path.append(relative, at, end - at);
            struct stat st {};
            if (::lstat(path.c_str(), &st) != 0) return Way::CLEAR;  // made later, never followed
            if (S_ISLNK(st.st_mode)) return Way::LINK;
            // A slash after the name means more may follow, so it must be a directory; the last
            // name may be a file.
            if (end < relative.size() && !S_ISDIR(st.st_mode)) return Way::NOT_DIRECTORY;
        }
        at = end + 1;
    }
    return Way::CLEAR;
}

std::optional<std::string> stored_name(const std::string& path) {
    if (!exists(path)) return std::nullopt;
    return path.substr(name_start(path));
}

char separator() { return '/'; }

bool is_separator(char c) { return c == '/'; }

std::size_t root_length(const std::string& path) { return !path.empty() && path[0] == '/' ? 1 : 0; }

std::FILE* open(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

std::FILE* create_new(const std::string& path, const Status* replaced) {
    // 0666 under the umask, as a plain new file would get.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* stream = nullptr;
    // The umask cut the mode given to open, but fchmod sets the replaced file's bits exactly,
    // before any content is written.
    if (!replaced || ::fchmod(fd, replaced->mode) == 0) stream = ::fdopen(fd, "wb");
    if (!stream) {
        // close and unlink may overwrite errno, and the caller needs the first failure.
        const int error = errno;
        ::close(fd);
        ::unlink(path.c_str());
        errno = error;
    }
    return stream;
}

bool flush_to_disk(std::FILE* stream) {
    // fflush moves the stream's buffer to the system, and only then can fsync put it on the disk.
    // Both must succeed.
    const bool flushed = std::fflush(stream) == 0;
    return ::fsync(::fileno(stream)) == 0 && flushed;
}

bool flush_data_to_disk(std::FILE* stream) {
    const bool flushed = std::fflush(stream) == 0;
    return ::fdatasync(::fileno(stream)) == 0 && flushed;
}

std::FILE* open_append(const std::string& path, std::uint64_t& size) {
    // Asked before the open, since O_CREAT makes the file and it would then seem to have been
    // there.
    const bool existed = exists(path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return nullptr;
    std::FILE* stream = ::fdopen(fd, "ab");
    struct stat st {};
    // Unbuffered: each append goes to the system whole, and nothing of a
    // failed one stays behind in the stream.
    if (!stream || std::setvbuf(stream, nullptr, _IONBF, 0) != 0 || ::fstat(fd, &st) != 0) {
        // fclose closes the descriptor too; closing it directly is right only when no stream took
        // it over.
        if (stream) std::fclose(stream);
        else ::close(fd);
        return nullptr;
    }
    if (!existed) sync_directory(directory_of(path));
    size = static_cast<std::uint64_t>(st.st_size);
    return stream;
}

bool truncate(std::FILE* stream, std::uint64_t size) {
    return ::ftruncate(::fileno(stream), static_cast<off_t>(size)) == 0;
}

std::optional<std::uint64_t> stream_length(std::FILE* stream) {
    struct stat st {};
    if (::fstat(::fileno(stream), &st) != 0 || st.st_size < 0) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

bool replace(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) return false;
    sync_directory(directory_of(to));
    // Within one directory, a single sync covers both names.
    if (directory_of(to) != directory_of(from)) sync_directory(directory_of(from));
    return true;
}

bool rename_new(const std::string& from, const std::string& to) {
    // A hard link is made only where no name is; the temporary name goes after.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        sync_directory(directory_of(to));
        return true;
    }
    // A file system without hard links (FAT, the page's): a rename where
    // nothing is, which another process could just precede.
    if (errno != EPERM && errno != EMLINK && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    // lstat, so that a dangling link at the target counts as something there.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return replace(from, to);
}

bool remove_file(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool remove_directory(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

bool make_directory(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

bool may_enter(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

std::optional<std::vector<std::string>> list_directory(const std::string& path) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

std::optional<std::string> working_directory() {
    std::string path(256, '\0');
    // ERANGE means the buffer is too short, so it doubles, 256 to 512 and on; another error ends
    // the search.
    while (!::getcwd(path.data(), path.size())) {
        if (errno != ERANGE) return std::nullopt;
        path.resize(path.size() * 2);
    }
    path.resize(path.find('\0'));
    return path;
}

unsigned long process_id() { return static_cast<unsigned long>(::getpid()); }

}  // namespace dos::os
