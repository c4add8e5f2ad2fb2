#include "platform/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dosfile.h"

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

// Whether the fault strikes the replacement being opened.
bool strikes() {
    if (fault.kind == WriteFault::NONE) return false;
    if (fault_skip > 0) {
        --fault_skip;
        return false;
    }
    ++fault_struck;
    return true;
}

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

std::FILE* open_replacement(const std::string& path, std::string& temp_path) {
    temp_path.clear();
    if (path.empty() || path.find('\0') != std::string::npos) {
        errno = EINVAL;
        return nullptr;
    }
    struct stat old {};
    bool exists = false;
    if (!may_replace(path, &old, &exists)) return nullptr;
    const bool struck = strikes();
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

bool replace_host_file(const std::string& path, std::string_view bytes) {
    std::string temp;
    std::FILE* stream = open_replacement(path, temp);
    if (!stream) return false;
    const bool written = write_replacement(stream, bytes.data(), bytes.size()) == bytes.size();
    return commit_replacement(stream, written, temp, path);
}

}  // namespace dos
