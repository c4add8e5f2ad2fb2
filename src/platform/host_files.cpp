#include "platform/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/dosfile.h"
#include "platform/host_dirs.h"

namespace dos {

namespace {

// The test hook's state (inject_write_failure): the fault, the replacements
// still to let through, and the one struck at present.
WriteFault fault;
int fault_skip = 0;
int fault_struck = 0;
std::FILE* struck_stream = nullptr;
std::string struck_temp;
long struck_room = 0;

}  // namespace

bool write_fault_strikes(unsigned op) {
    if (fault.kind == WriteFault::NONE || (fault.ops & op) == 0) return false;
    if (fault_skip > 0) {
        --fault_skip;
        return false;
    }
    ++fault_struck;
    return true;
}

namespace {

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An existing target must be a regular file this process may write: renaming
// over a read-only file would defeat its protection. False with errno set.
bool may_replace(const std::string& path, struct stat* old, bool* exists) {
    *exists = false;
    if (::stat(path.c_str(), old) != 0) return errno == ENOENT;
    *exists = true;
    if (!S_ISREG(old->st_mode)) {
        errno = S_ISDIR(old->st_mode) ? EISDIR : EINVAL;
        return false;
    }
    return ::access(path.c_str(), W_OK) == 0;
}

// The error number the struck step gives: the test's, or the step's usual one.
int fault_error(int usual) { return fault.error != 0 ? fault.error : usual; }

void sync_directory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);  // the rename is durable once the directory is; best effort
    ::close(fd);
}

}  // namespace

void inject_write_failure(const WriteFault& f) {
    fault = f;
    fault_skip = f.skip;
    fault_struck = 0;
    struck_stream = nullptr;
    struck_temp.clear();
}

int injected_failures() { return fault_struck; }

std::size_t write_replacement(std::FILE* stream, const void* data, std::size_t size) {
    if (stream && stream == struck_stream && fault.kind == WriteFault::WRITE) {
        const std::size_t room = struck_room > 0 ? static_cast<std::size_t>(struck_room) : 0;
        const std::size_t n = std::fwrite(data, 1, size < room ? size : room, stream);
        struck_room -= static_cast<long>(n);
        if (n < size) errno = fault_error(ENOSPC);
        return n;
    }
    return std::fwrite(data, 1, size, stream);
}

std::optional<std::string> read_host_file(const std::string& path) {
    struct stat st {};
    if (path.find('\0') != std::string::npos || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) return std::nullopt;
    return bytes;
}

namespace {

// open_replacement for a replacement (REPLACE) or a copy (COPY).
std::FILE* open_replacement_as(unsigned op, const std::string& path, std::string& temp_path) {
    temp_path.clear();
    if (path.empty() || path.find('\0') != std::string::npos) {
        errno = EINVAL;
        return nullptr;
    }
    struct stat old {};
    bool exists = false;
    if (!may_replace(path, &old, &exists)) return nullptr;
    const bool struck = write_fault_strikes(op);
    if (struck && fault.kind == WriteFault::CREATE) {
        errno = fault_error(ENOSPC);
        return nullptr;
    }
    const std::string stem = directory_of(path) + "/." + name_of(path) + ".tmp-" + std::to_string(::getpid()) + "-";
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = stem + std::to_string(++counter);
        // 0666 under the umask, as a plain new file would get.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return nullptr;
        }
        if (exists && ::fchmod(fd, old.st_mode & 07777) != 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(candidate.c_str());
            errno = error;
            return nullptr;
        }
        std::FILE* stream = ::fdopen(fd, "wb");
        if (!stream) {
            const int error = errno;
            ::close(fd);
            ::unlink(candidate.c_str());
            errno = error;
            return nullptr;
        }
        temp_path = candidate;
        if (struck) {
            struck_stream = stream;
            struck_temp = candidate;
            struck_room = fault.bytes;
        }
        return stream;
    }
    errno = EEXIST;
    return nullptr;
}

}  // namespace

std::FILE* open_replacement(const std::string& path, std::string& temp_path) {
    return open_replacement_as(WriteFault::REPLACE, path, temp_path);
}

bool commit_replacement(std::FILE* stream, bool ok, const std::string& temp_path, const std::string& path) {
    const bool struck = !temp_path.empty() && temp_path == struck_temp;
    if (struck) {
        struck_stream = nullptr;
        struck_temp.clear();
    }
    // The first step that fails says why (errno on return); an earlier
    // failed write (ok false) has said it already.
    int error = ok ? 0 : (errno != 0 ? errno : EIO);
    auto failed = [&](int why) {
        if (error == 0) error = why != 0 ? why : EIO;
    };
    if (std::fflush(stream) != 0) failed(errno);
    if (::fsync(::fileno(stream)) != 0) failed(errno);
    if (struck && fault.kind == WriteFault::SYNC) failed(fault_error(EIO));
    if (std::fclose(stream) != 0) failed(errno);
    struct stat old {};
    bool exists = false;
    if (error == 0 && !may_replace(path, &old, &exists)) failed(errno);
    if (error == 0 && struck && fault.kind == WriteFault::RENAME) failed(fault_error(EIO));
    if (error == 0 && std::rename(temp_path.c_str(), path.c_str()) != 0) failed(errno);
    if (error != 0) {
        ::unlink(temp_path.c_str());
        errno = error;
        return false;
    }
    sync_directory(directory_of(path));
    return true;
}

namespace {

bool replace_as(unsigned op, const std::string& path, std::string_view bytes) {
    std::string temp;
    std::FILE* stream = open_replacement_as(op, path, temp);
    if (!stream) return false;
    const bool written = write_replacement(stream, bytes.data(), bytes.size()) == bytes.size();
    return commit_replacement(stream, written, temp, path);
}

bool valid_path(const std::string& path) { return !path.empty() && path.find('\0') == std::string::npos; }

}  // namespace

bool replace_host_file(const std::string& path, std::string_view bytes) {
    return replace_as(WriteFault::REPLACE, path, bytes);
}

std::unique_ptr<AppendFile> AppendFile::open(const std::string& path) {
    if (!valid_path(path)) return nullptr;
    const bool struck = write_fault_strikes(WriteFault::APPEND);
    if (struck && fault.kind == WriteFault::CREATE) {
        errno = ENOSPC;
        return nullptr;
    }
    struct stat st {};
    const bool existed = ::stat(path.c_str(), &st) == 0;
    if (existed && !S_ISREG(st.st_mode)) return nullptr;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* stream = ::fdopen(fd, "ab");
    // Unbuffered: each append goes to the system whole, and nothing of a
    // failed one stays behind in the stream.
    if (!stream || std::setvbuf(stream, nullptr, _IONBF, 0) != 0 || ::fstat(fd, &st) != 0) {
        if (stream) std::fclose(stream);
        else ::close(fd);
        return nullptr;
    }
    if (!existed) sync_directory(directory_of(path));
    if (struck) {
        struck_stream = stream;
        struck_room = fault.bytes;
    }
    return std::unique_ptr<AppendFile>(new AppendFile(stream, static_cast<std::uint64_t>(st.st_size)));
}

AppendFile::~AppendFile() {
    if (stream_ == struck_stream) struck_stream = nullptr;
    std::fclose(stream_);
}

bool AppendFile::append(std::string_view bytes) {
    bool ok = write_replacement(stream_, bytes.data(), bytes.size()) == bytes.size();
    const bool flush_struck = stream_ == struck_stream && (fault.kind == WriteFault::SYNC || fault.kind == WriteFault::RENAME);
    ok = std::fflush(stream_) == 0 && ok;
    ok = ok && !flush_struck && ::fdatasync(::fileno(stream_)) == 0;
    if (ok) {
        size_ += bytes.size();
        return true;
    }
    // What reached the file of these bytes goes again.
    std::clearerr(stream_);
    if (::ftruncate(::fileno(stream_), static_cast<off_t>(size_)) == 0) ::fdatasync(::fileno(stream_));
    return false;
}

bool rename_host_file(const std::string& from, const std::string& to) {
    if (!valid_path(from) || !valid_path(to) || write_fault_strikes(WriteFault::MOVE)) return false;
    if (std::rename(from.c_str(), to.c_str()) != 0) return false;
    sync_directory(directory_of(to));
    if (directory_of(to) != directory_of(from)) sync_directory(directory_of(from));
    return true;
}

bool remove_host_path(const std::string& path) {
    if (!valid_path(path) || write_fault_strikes(WriteFault::REMOVE)) return false;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) ? ::rmdir(path.c_str()) == 0 : ::unlink(path.c_str()) == 0;
}

bool is_replacement_temporary(std::string_view name, std::string_view of) {
    // "." NAME ".tmp-" PID "-" N, as open_replacement_as names them.
    const std::size_t mark = name.rfind(".tmp-");
    if (name.size() < 2 || name[0] != '.' || mark == std::string_view::npos || mark < 2) return false;
    if (!of.empty() && name.substr(1, mark - 1) != of) return false;
    const std::string_view tail = name.substr(mark + 5);
    const std::size_t dash = tail.find('-');
    const auto digits = [](std::string_view d) {
        return !d.empty() && d.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return dash != std::string_view::npos && digits(tail.substr(0, dash)) && digits(tail.substr(dash + 1));
}

std::vector<std::string> remove_replacement_temporaries(const std::string& directory, std::string_view of) {
    std::vector<std::string> removed;
    for (const std::string& name : list_host_directory(directory).value_or(std::vector<std::string>{})) {
        const std::string path = directory + "/" + name;
        struct stat st {};
        if (is_replacement_temporary(name, of) && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            remove_host_path(path))
            removed.push_back(name);
    }
    return removed;
}

bool copy_host_file(const std::string& from, const std::string& to) {
    const auto bytes = read_host_file(from);
    return bytes && replace_as(WriteFault::COPY, to, *bytes);
}

}  // namespace dos
