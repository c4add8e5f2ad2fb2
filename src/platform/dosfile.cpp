/*
 * Maps DOS paths to host paths and gives streams over the host's files. A path is resolved name by
 * name against a starting directory, either one passed in or the shared current directory, and the
 * host path that results is what gets opened, created or examined. Streams are binary on the host;
 * CR LF is translated here, one character at a time. A replacement stream writes to a temporary
 * file until commit puts it in place, and the first write failure is remembered so that commit can
 * refuse it.
 */
#include "platform/dosfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "platform/host_files.h"
#include "platform/os_files.h"
#include "platform/run_reset.h"
#include "platform/vformat.h"

namespace dos {

namespace {

// Shared by the overloads that take no directory. A change affects later path lookups, not streams
// already open.
std::string cwd = ".";

bool is_directory(const std::string& path) { return os::status(path).kind == os::Kind::DIRECTORY; }

// `name` inside the directory `dir`.
std::string join(const std::string& dir, const std::string& name) {
    // A root such as "/" already ends in a separator: "/" and "games" give "/games", not
    // "//games".
    if (!dir.empty() && os::is_separator(dir.back())) return dir + name;
    return dir + "/" + name;
}


// The name in `dir` that `name` means: itself when it exists (as stored,
// where the system matches names without regard to case), else the first (in
// sorted order, so the choice is stable) that differs only in case.
std::string match_name(const std::string& dir, const std::string& name) {
    if (auto stored = os::stored_name(join(dir, name))) return *stored;
    std::vector<std::string> found;
    // A directory that cannot be listed counts as empty, so the name is then kept as typed.
    for (std::string& entry : os::list_directory(dir).value_or(std::vector<std::string>{}))
        if (same_name(entry, name)) found.push_back(std::move(entry));
    if (found.empty()) return name;
    // The comparison is by bytes, where capitals come first: of "Race.lp" and "RACE.LP", a request
    // for "race.lp" gets "RACE.LP".
    return *std::min_element(found.begin(), found.end());
}

// The parent, found by the name unless that cannot be trusted: under a name
// that does not exist ".." must fail as it does on disk, so it stays.
std::string parent_of(const std::string& path) {
    const std::size_t start = os::name_start(path);
    const std::string last = path.substr(start);
    // For an empty last name, "." or "..", cutting the text would not lead to the parent; ".." is
    // appended and left to the host.
    if (last.empty() || last == "." || last == ".." || !is_directory(path)) return join(path, "..");
    if (start == 0) return ".";
    // Cuts the last name, then the separators before it, but never into the root: "/games/tracks"
    // becomes "/games", and "/games" becomes "/".
    std::string parent = path.substr(0, start);
    while (parent.size() > os::root_length(parent) && os::is_separator(parent.back())) parent.pop_back();
    return parent;
}

// A C string ends at its first NUL, so a path holding one could reach the host as a different,
// shorter path.
bool valid(std::string_view path) { return path.find('\0') == std::string_view::npos; }

}  // namespace

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds A to Z alone, whatever the locale; other bytes, accented letters among them, must
        // match exactly.
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

void set_current_directory(const std::string& host_path) {
    // Trailing separators go, but a root or a single character stays: "/games//" becomes "/games",
    // while "/" is kept.
    cwd = host_path.empty() ? "." : host_path;
    while (cwd.size() > std::max<std::size_t>(1, os::root_length(cwd)) && os::is_separator(cwd.back())) cwd.pop_back();
}

const std::string& current_directory() { return cwd; }

void reset_current_directory() { set_current_directory(os::working_directory().value_or(".")); }

std::string resolve(std::string_view path) { return resolve(cwd, path); }

// Both '\' and '/' separate names, and empty names are skipped, so a leading separator does not
// lead to the root: "\tracks" is still looked up inside `dir`. From "/g", "tracks\..\race.lp" goes
// to "/g/tracks", back to "/g", then to "/g/race.lp", each name matched to its stored case on the
// way.
std::string resolve(const std::string& dir, std::string_view path) {
    std::string result = dir.empty() ? "." : dir;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = path.size();
        const std::string name(path.substr(start, end - start));
        start = end + 1;
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            result = parent_of(result);
            continue;
        }
        result = join(result, match_name(result, name));
    }
    return result;
}

std::optional<std::string> find_directory(std::string_view path) { return find_directory(cwd, path); }

std::optional<std::string> find_directory(const std::string& dir, std::string_view path) {
    if (path.empty() || !valid(path)) return std::nullopt;
    std::string target = resolve(dir, path);
    if (!is_directory(target) || !os::may_enter(target)) return std::nullopt;
    return target;
}

std::optional<std::int64_t> modified_ns(std::string_view path) { return modified_ns(cwd, path); }

std::optional<std::int64_t> modified_ns(const std::string& dir, std::string_view path) {
    if (path.empty() || !valid(path)) return std::nullopt;
    const os::Status s = os::status(resolve(dir, path));
    if (s.kind != os::Kind::FILE) return std::nullopt;
    return s.modified_ns;
}

int chdir(std::string_view path) {
    auto target = find_directory(path);
    if (!target) return -1;
    // Reached only with a directory that can be entered; after a failure the old one stays
    // current.
    cwd = std::move(*target);
    return 0;
}

int mkdir(std::string_view path) { return mkdir(cwd, path); }

int mkdir(const std::string& dir, std::string_view path) {
    if (!valid(path)) {
        errno = EINVAL;
        return -1;
    }
    const std::string target = resolve(dir, path);
    // Tested before the injected fault, so an existing directory gives EEXIST and does not use up
    // a strike.
    if (os::exists(target)) {
        errno = EEXIST;
        return -1;
    }
    if (write_fault_strikes(WriteFault::MAKE_DIRECTORY)) {
        errno = fault_error(EACCES);
        return -1;
    }
    return os::make_directory(target) ? 0 : -1;
}

std::unique_ptr<File> File::open(std::string_view path, std::string_view mode) { return open(cwd, path, mode); }

std::unique_ptr<File> File::open(const std::string& dir, std::string_view path, std::string_view mode) {
    bool write = false;
    bool text = true;
    // "r" and "w" without a suffix mean text; any mode not listed here is refused before the file
    // is touched, since "wb" would empty it.
    if (mode == "rb" || mode == "wb") text = false;
    else if (mode != "rt" && mode != "wt" && mode != "r" && mode != "w") return nullptr;
    write = mode[0] == 'w';
    if (!valid(path)) return nullptr;
    const std::string host_path = resolve(dir, path);
    // fopen of a directory succeeds on the host, and one of a pipe or a
    // device waits for the other end; DOS gives no stream for either.
    const os::Kind kind = os::status(host_path).kind;
    // A path with nothing at it passes: writing creates the file, and reading fails in the open
    // below.
    if (kind == os::Kind::DIRECTORY || kind == os::Kind::OTHER) return nullptr;
    // Binary even for text mode, because getc and putc do the CR LF translation; a host doing it
    // too would translate twice.
    std::FILE* stream = os::open(host_path, write ? "wb" : "rb");
    if (!stream) return nullptr;
    return std::unique_ptr<File>(new File(stream, text, {}, {}));
}

std::unique_ptr<File> File::replace(std::string_view path, std::string_view mode) {
    return replace(cwd, path, mode);
}

std::unique_ptr<File> File::replace(const std::string& dir, std::string_view path, std::string_view mode) {
    const bool text = mode == "wt" || mode == "w";
    // Only writing modes make sense for a replacement; "rb" or "rt" gives EINVAL.
    if (!valid(path) || (!text && mode != "wb")) {
        errno = EINVAL;
        return nullptr;
    }
    const std::string host_path = resolve(dir, path);
    std::string temp;
    std::FILE* stream = open_replacement(host_path, temp);
    if (!stream) return nullptr;
    return std::unique_ptr<File>(new File(stream, text, host_path, temp));
}

// Takes over the stream. Empty paths mark a plain stream, and a non-empty temp_path_ marks a
// replacement still to be committed.
File::File(std::FILE* stream, bool text, std::string final_path, std::string temp_path)
    : stream_(stream), text_(text), final_path_(std::move(final_path)), temp_path_(std::move(temp_path)) {}

File::~File() {
    // Closed before the removal, since Windows normally refuses to delete an open file. After
    // commit both members are cleared and nothing is left to do here.
    if (stream_) std::fclose(stream_);
    // A replacement never committed leaves the old file as it was.
    if (!temp_path_.empty()) os::remove_file(temp_path_);
}

int File::getc() {
    if (!stream_) return EOF;
    const int c = std::fgetc(stream_);
    // CR LF on disk reads as one '\n'. A CR before anything else is returned as it is, and the
    // character after it is pushed back for the next call.
    if (text_ && c == '\r') {
        const int next = std::fgetc(stream_);
        if (next == '\n') return '\n';
        if (next != EOF) std::ungetc(next, stream_);
    }
    return c;
}

void File::fail(int error) {
    // The first error is kept, as later ones are often mere consequences. An errno of 0 becomes
    // EIO, so a failed stream never reports error 0.
    if (!failed_) error_ = error != 0 ? error : EIO;
    failed_ = true;
}

bool File::putc(int c) {
    if (!stream_) {
        fail(EBADF);
        return false;
    }
    const unsigned char byte = static_cast<unsigned char>(c);
    bool ok = true;
    const char cr = '\r';
    // In text mode '\n' goes out as CR LF; if the CR fails, the LF is not tried.
    if (text_ && byte == '\n') ok = write_replacement(stream_, &cr, 1) == 1;
    ok = ok && write_replacement(stream_, &byte, 1) == 1;
    if (!ok) fail(errno);
    return ok;
}

// The offset counts bytes on disk, also in text mode: after "a\n" the next character is at 3, not
// 2.
bool File::seek(long offset) { return stream_ && offset >= 0 && std::fseek(stream_, offset, SEEK_SET) == 0; }

char* File::gets(char* buffer, int size) {
    if (!stream_ || !buffer || size <= 0) return nullptr;
    int n = 0;
    // One place is kept for the closing NUL: with size 4, "abcdef\n" comes as "abc", "def" and
    // then "\n".
    while (n < size - 1) {
        const int c = getc();
        if (c == EOF) break;
        buffer[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    // Nothing read means the end of the file. With size 1 there is room for the NUL alone, so an
    // empty string is returned instead.
    if (n == 0 && size > 1) return nullptr;
    buffer[n] = '\0';
    return buffer;
}

bool File::write(const void* data, std::size_t size) {
    if (!stream_) {
        fail(EBADF);
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    if (!text_) {
        if (write_replacement(stream_, bytes, size) != size) fail(errno);
        // Also false when an earlier write on this stream failed.
        return !failed_;
    }
    bool ok = true;
    for (std::size_t i = 0; i < size && ok; ++i) ok = putc(static_cast<unsigned char>(bytes[i]));
    return ok;
}

std::size_t File::read(void* data, std::size_t size) {
    if (!stream_) return 0;
    // Binary data is copied as it stands; text goes through getc, so the count returned is of
    // translated characters and can be below the bytes consumed on disk.
    if (!text_) return std::fread(data, 1, size, stream_);
    char* bytes = static_cast<char*>(data);
    std::size_t n = 0;
    while (n < size) {
        const int c = getc();
        if (c == EOF) break;
        bytes[n++] = static_cast<char>(c);
    }
    return n;
}

bool File::printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const auto text = vformat(format, args);
    va_end(args);
    const bool ok = text && (text->empty() || write(text->data(), text->size()));
    // EINVAL is recorded only when the formatting itself failed; a failed write has already set
    // its own error, which fail() keeps.
    if (!ok) fail(EINVAL);
    return ok;
}

bool File::commit() {
    if (!stream_) {
        fail(EBADF);
        return false;
    }
    std::FILE* stream = stream_;
    // Given up before closing, so the destructor cannot close it again and later writes fail with
    // EBADF.
    stream_ = nullptr;
    if (temp_path_.empty()) {
        // A plain stream: commit is a checked close.
        if (std::fflush(stream) != 0) fail(errno);
        // Buffered data may meet a full disk only at the flush or the close, so both results
        // count.
        if (std::fclose(stream) != 0) fail(errno);
        return !failed_;
    }
    // Puts the first failure back in errno, which calls since then may have changed, before the
    // replacement is finished as failed.
    if (failed_) errno = error_;
    const bool ok = commit_replacement(stream, !failed_, temp_path_, final_path_);
    temp_path_.clear();  // committed or removed by commit_replacement
    if (!ok) fail(errno);
    return ok;
}

WriteTrouble write_trouble(std::string_view path, int error) { return write_trouble(cwd, path, error); }

WriteTrouble write_trouble(const std::string& dir, std::string_view path, int error) {
    switch (error) {
    case EROFS: return WriteTrouble::read_only;
    case ENOSPC:
#ifdef EDQUOT  // no quotas on Windows
    case EDQUOT:
#endif
    case EFBIG: return WriteTrouble::disk_full;
    case EACCES:
    case EPERM: {
        // The same error number covers a file marked read-only and a plain lack of rights, so the
        // file's own mark decides.
        const bool marked_read_only = valid(path) && os::status(resolve(dir, path)).marked_read_only;
        return marked_read_only ? WriteTrouble::read_only : WriteTrouble::no_permission;
    }
    case EBUSY: return WriteTrouble::in_use;
    default: return WriteTrouble::other;
    }
}

std::optional<int> read_trouble(std::string_view path) { return read_trouble(cwd, path); }

std::optional<int> read_trouble(const std::string& dir, std::string_view path) {
    if (!valid(path)) return std::nullopt;
    const std::string host_path = resolve(dir, path);
    const os::Status st = os::status(host_path);
    if (st.kind == os::Kind::NONE) {
        // The status could not be found out, which is not the same as a missing file: the cause is
        // reported, EACCES when errno gives none.
        if (st.unknown) return errno != 0 ? errno : EACCES;
        return std::nullopt;
    }
    if (st.kind == os::Kind::DIRECTORY || st.kind == os::Kind::OTHER) return std::nullopt;
    // Opening the file is the real test, and the stream is closed at once; no content is read, so
    // an error that appears only while reading is not found here.
    std::FILE* stream = os::open(host_path, "rb");
    if (!stream) return errno != 0 ? errno : EIO;
    std::fclose(stream);
    return std::nullopt;
}

std::string read_trouble_text(int error) {
    if (error == EACCES || error == EPERM) return "no permission";
    if (error == EBUSY) return "it is in use by another program";
    return error_text(error);
}

std::string error_text(int error) { return error == EBUSY ? "in use by another program" : std::strerror(error); }

}  // namespace dos
