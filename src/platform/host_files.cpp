/*
 * Reads whole host files, replaces them through a temporary and a rename, and appends to files
 * durably. A replacement runs from open_replacement through write_replacement to
 * commit_replacement, and replace_as chains the three for bytes already in memory. Failures that a
 * test asks for run through the same code: write_fault_strikes decides when an operation begins,
 * and the struck stream or temporary is remembered in the state below so that a later write, flush
 * or rename can fail. That state is shared by the whole process and has no lock.
 */
#include "platform/host_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/dosfile.h"
#include "platform/host_dirs.h"
#include "platform/os_files.h"

namespace dos {

namespace {

// The test hook's state (inject_write_failure): the fault, the replacements
// still to let through, and the one struck at present.
WriteFault fault;
int fault_skip = 0;
int fault_struck = 0;
// An operation is struck when it opens but may fail later: writes and appends recognise it by this
// stream, commit_replacement by the temporary's name.
std::FILE* struck_stream = nullptr;
std::string struck_temp;
// Bytes that struck_stream may still take before its writes fall short; write_replacement counts
// it down.
long struck_room = 0;

}  // namespace

// Asking has an effect: a matching call uses up a skip or counts as a strike, so an operation asks
// once and keeps the answer. With a skip of 2 the first two matching calls pass and the later ones
// are struck, except that a READ fault strikes only once.
bool write_fault_strikes(unsigned op) {
    if (fault.kind == WriteFault::NONE || (fault.ops & op) == 0) return false;
    // READ faults and file reads go only with each other, whatever other operations the fault's
    // mask names.
    if ((fault.kind == WriteFault::READ) != (op == WriteFault::READ_FILE)) return false;
    // A read fails once, as at a bad place of a disk: later reads go through.
    if (fault.kind == WriteFault::READ && fault_struck > 0) return false;
    if (fault_skip > 0) {
        --fault_skip;
        return false;
    }
    ++fault_struck;
    return true;
}

namespace {

// An existing target must be a regular file this process may write: renaming
// over a read-only file would defeat its protection. False with errno set.
bool may_replace(const std::string& path, os::Status& old) {
    old = os::status(path);
    // A missing target may be created, but one whose state could not be told is refused, since it
    // might be a protected file.
    if (old.kind == os::Kind::NONE) return !old.unknown;
    if (old.kind != os::Kind::FILE) {
        errno = old.kind == os::Kind::DIRECTORY ? EISDIR : EINVAL;
        return false;
    }
    if (!old.writable) errno = EACCES;
    return old.writable;
}

// The error number the struck step gives: the test's, or the step's usual one.
}  // namespace

int fault_error(int usual) { return fault.error != 0 ? fault.error : usual; }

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
        // With room for 10 bytes, two writes of 6 put down 6 and then 4; the second returns 4 and
        // sets errno, as a full disk would.
        const std::size_t room = struck_room > 0 ? static_cast<std::size_t>(struck_room) : 0;
        const std::size_t n = std::fwrite(data, 1, size < room ? size : room, stream);
        struck_room -= static_cast<long>(n);
        if (n < size) errno = fault_error(ENOSPC);
        return n;
    }
    return std::fwrite(data, 1, size, stream);
}

std::optional<std::string> read_host_file(const std::string& path, std::size_t limit) {
    // The kind is checked before the open, because opening a pipe for reading can block until a
    // writer comes.
    if (path.find('\0') != std::string::npos || os::status(path).kind != os::Kind::FILE) return std::nullopt;
    std::FILE* f = os::open(path, "rb");
    if (!f) return std::nullopt;
    // A file that ends before the length it had when opened was cut short
    // under the reader: what came is not the file, so the read fails.
    const std::uint64_t length = os::stream_length(f).value_or(0);
    // Cleared so that a number left by an earlier call is not taken for the reason this read
    // failed.
    errno = 0;
    const bool struck = write_fault_strikes(WriteFault::READ_FILE);
    // A struck read still takes up to fault.bytes from the file and then fails, even if that was
    // all of it.
    const std::size_t room = struck ? static_cast<std::size_t>(std::max(fault.bytes, 0L)) : SIZE_MAX;
    std::string bytes;
    char buffer[65536];
    std::size_t n = 0;
    while (bytes.size() < std::min(limit, room) &&
           (n = std::fread(buffer, 1, std::min({sizeof buffer, limit - bytes.size(), room - bytes.size()}), f)) > 0)
        bytes.append(buffer, n);
    // The test for a short file respects the limit: with a limit of 100, a file of 1000 bytes is
    // complete at 100. A length that could not be told counts as 0, so nothing is then found
    // short.
    int error = 0;
    if (std::ferror(f)) error = errno != 0 ? errno : EIO;
    else if (struck) error = fault_error(EIO);
    else if (bytes.size() < std::min<std::uint64_t>(limit, length)) error = EIO;
    // Closing may change errno, so the reason is kept aside and set afterwards.
    std::fclose(f);
    if (error != 0) {
        errno = error;
        return std::nullopt;
    }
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
    os::Status old;
    if (!may_replace(path, old)) return nullptr;
    // Asked only once the target has been accepted, so a refused target uses up none of the
    // fault's skips.
    const bool struck = write_fault_strikes(op);
    if (struck && fault.kind == WriteFault::CREATE) {
        errno = fault_error(ENOSPC);
        return nullptr;
    }
    const std::size_t start = os::name_start(path);
    // For dir/a.txt in process 1234 the first candidate is dir/.a.txt.tmp-1234-1. It lies beside
    // the target so that the rename stays within one file system. is_replacement_temporary parses
    // this form, so the two must change together.
    const std::string stem = path.substr(0, start) + "." + path.substr(start) + ".tmp-" +
                             std::to_string(os::process_id()) + "-";
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = stem + std::to_string(++counter);
        std::FILE* stream = os::create_new(candidate, old.kind == os::Kind::FILE ? &old : nullptr);
        if (!stream) {
            // A leftover of an earlier process with the same number may hold the name, and the
            // next counter value steps past it. Other errors would meet the next name too, so they
            // end the search.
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

}  // namespace

std::FILE* open_replacement(const std::string& path, std::string& temp_path) {
    return open_replacement_as(WriteFault::REPLACE, path, temp_path);
}

// Takes over the stream and closes it on success and failure alike, so the caller must not use it
// again. The order matters: the bytes are synced and the stream closed before the rename, so that
// `path` does not come to name a file whose contents are still on their way to the disk.
bool commit_replacement(std::FILE* stream, bool ok, const std::string& temp_path, const std::string& path) {
    const bool struck = !temp_path.empty() && temp_path == struck_temp;
    // Forgotten before the stream is closed, because a later stream may get the same address and
    // would be struck by mistake.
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
    // Looked at again because the target may have become read-only or a directory while the
    // temporary was being written.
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
    const os::Kind kind = os::status(path).kind;
    if (kind != os::Kind::NONE && kind != os::Kind::FILE) return nullptr;
    std::uint64_t size = 0;
    std::FILE* stream = os::open_append(path, size);
    if (!stream) return nullptr;
    if (struck) {
        struck_stream = stream;
        struck_room = fault.bytes;
    }
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<AppendFile>(new AppendFile(stream, size));
}

AppendFile::~AppendFile() {
    if (stream_ == struck_stream) struck_stream = nullptr;
    std::fclose(stream_);
}

bool AppendFile::append(std::string_view bytes) {
    bool ok = write_replacement(stream_, bytes.data(), bytes.size()) == bytes.size();
    // An append has no rename, so a RENAME fault fails it at the flush, as SYNC does.
    const bool flush_struck = stream_ == struck_stream && (fault.kind == WriteFault::SYNC || fault.kind == WriteFault::RENAME);
    // The flush stands before `ok` so that it runs after a short write too; bytes left in the
    // buffer could otherwise reach the file after it is cut back.
    ok = std::fflush(stream_) == 0 && ok;
    ok = ok && !flush_struck && os::flush_data_to_disk(stream_);
    if (ok) {
        // The length moves only when everything succeeded, so after a failure it is still the
        // length to cut back to.
        size_ += bytes.size();
        return true;
    }
    // What reached the file of these bytes goes again.
    std::clearerr(stream_);
    if (os::truncate(stream_, size_)) os::flush_data_to_disk(stream_);
    return false;
}

bool rename_host_file(const std::string& from, const std::string& to) {
    if (!valid_path(from) || !valid_path(to) || write_fault_strikes(WriteFault::MOVE)) return false;
    return os::replace(from, to);
}

bool remove_host_path(const std::string& path) {
    if (!valid_path(path) || write_fault_strikes(WriteFault::REMOVE)) return false;
    if (!os::exists(path)) return false;
    // A file or a link goes as a file; a directory, empty, as a directory.
    return os::remove_file(path) || os::remove_directory(path);
}

bool is_replacement_temporary(std::string_view name, std::string_view of) {
    // "." NAME ".tmp-" PID "-" N, as open_replacement_as names them.
    const std::size_t mark = name.rfind(".tmp-");
    // In ".a.txt.tmp-12-3" the mark is at 6, NAME is the 5 characters from 1, and the tail "12-3"
    // splits at its first dash into two numbers. The search runs from the end, so a NAME that
    // itself contains ".tmp-" is still read whole. A mark below 2 would leave NAME empty.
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
        // The kind is checked because a directory may bear such a name and, when empty, would be
        // removed as well.
        if (is_replacement_temporary(name, of) && os::status(path).kind == os::Kind::FILE && remove_host_path(path))
            removed.push_back(name);
    }
    return removed;
}

bool copy_host_file(const std::string& from, const std::string& to) {
    // The whole file is in memory before `to` is touched, so a failed read leaves `to` alone.
    const auto bytes = read_host_file(from);
    return bytes && replace_as(WriteFault::COPY, to, *bytes);
}

bool write_host_copy(const std::string& to, std::string_view bytes) { return replace_as(WriteFault::COPY, to, bytes); }

}  // namespace dos
