#include "platform/host_files.h"

#include <cerrno>
#include <cstdio>

#include "platform/dosfile.h"
#include "platform/os_files.h"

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

// An existing target must be a regular file this process may write: renaming
// over a read-only file would defeat its protection. False with errno set.
bool may_replace(const std::string& path, os::Status& old) {
    old = os::status(path);
    if (old.kind == os::Kind::NONE) return !old.unknown;
    if (old.kind != os::Kind::FILE) {
        errno = old.kind == os::Kind::DIRECTORY ? EISDIR : EINVAL;
        return false;
    }
    if (!old.writable) errno = EACCES;
    return old.writable;
}

// The error number the struck step gives: the test's, or the step's usual one.
int fault_error(int usual) { return fault.error != 0 ? fault.error : usual; }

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
    if (path.find('\0') != std::string::npos || os::status(path).kind != os::Kind::FILE) return std::nullopt;
    std::FILE* f = os::open(path, "rb");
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
    os::Status old;
    if (!may_replace(path, old)) return nullptr;
    const bool struck = strikes();
    if (struck && fault.kind == WriteFault::CREATE) {
        errno = fault_error(ENOSPC);
        return nullptr;
    }
    const std::size_t start = os::name_start(path);
    const std::string stem = path.substr(0, start) + "." + path.substr(start) + ".tmp-" +
                             std::to_string(os::process_id()) + "-";
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = stem + std::to_string(++counter);
        std::FILE* stream = os::create_new(candidate, old.kind == os::Kind::FILE ? &old : nullptr);
        if (!stream) {
            if (errno == EEXIST) continue;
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
    if (!os::flush_to_disk(stream)) failed(errno);
    if (struck && fault.kind == WriteFault::SYNC) failed(fault_error(EIO));
    if (std::fclose(stream) != 0) failed(errno);
    os::Status old;
    if (error == 0 && !may_replace(path, old)) failed(errno);
    if (error == 0 && struck && fault.kind == WriteFault::RENAME) failed(fault_error(EIO));
    if (error == 0 && !os::replace(temp_path, path)) failed(errno);
    if (error != 0) {
        os::remove_file(temp_path);
        errno = error;
        return false;
    }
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
