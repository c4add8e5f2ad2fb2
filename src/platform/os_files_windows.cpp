#include "platform/os_files.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>

#include "platform/wide_text_windows.h"

namespace dos::os {

namespace {

// False, with errno set for the last failed Windows call (or for a path that
// cannot name anything), as the POSIX calls leave it for the callers' messages.
bool failed(DWORD error = ::GetLastError()) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: errno = ENOENT; break;
    case ERROR_ACCESS_DENIED: errno = EACCES; break;
    // Held open by another program: told apart from a denial, since it passes.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: errno = EBUSY; break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: errno = EEXIST; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
    case ERROR_WRITE_PROTECT: errno = EROFS; break;
    case ERROR_DIR_NOT_EMPTY: errno = ENOTEMPTY; break;
    default: errno = EIO; break;
    }
    return false;
}

bool is_directory(const std::wstring& path) {
    const DWORD a = ::GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would
    // pass for a directory.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// root_length counts UTF-8 bytes, so the root is widened again to count wide characters: "\\é\s\"
// has 7 bytes but 6 characters.
std::size_t wide_root_length(const std::wstring& path) {
    const std::string text = narrow(path);
    return widen(text.substr(0, root_length(text)))->size();
}

// Finds ".." only as a whole name between separators, so "a..b" and "..." do not count. It looks
// for '\' alone, so '/' must have been replaced before.
bool has_parent_step(const std::wstring& path) {
    for (std::size_t at = path.find(L".."); at != std::wstring::npos; at = path.find(L"..", at + 1)) {
        const bool starts = at == 0 || path[at - 1] == L'\\';
        const bool ends = at + 2 == path.size() || path[at + 2] == L'\\';
        if (starts && ends) return true;
    }
    return false;
}

// The wide path the calls take, '/' made '\'; nullopt when it cannot name
// anything. Windows drops "name\.." without looking at the name; here each
// ".." must follow a directory that is there, as on POSIX, so a path through
// a missing directory fails on both.
std::optional<std::wstring> native(const std::string& path) {
    auto wide = widen(path);
    if (!wide) return std::nullopt;
    for (wchar_t& c : *wide)
        if (c == L'/') c = L'\\';
    if (!has_parent_step(*wide)) return wide;

    const std::size_t root = wide_root_length(*wide);
    std::wstring walked;
    if (root == 0) {
        // A relative path may step above its start, so the walk begins from the working directory.
        const auto here = working_directory();
        if (!here) return std::nullopt;
        walked = *widen(*here);
    } else if (root >= 3) {
        walked = wide->substr(0, root);
    } else {
        return wide;  // "\name" or "C:name": relative to a drive's own directory
    }
    // Measured on walked, not on the argument, because a relative path has taken the working
    // directory's root. No ".." cuts below this length.
    const std::size_t floor = wide_root_length(walked);
    // For "C:\a\..\b" walked goes from "C:\" to "C:\a", back to "C:\" once "a" proves to be a
    // directory, and ends as "C:\b". Empty names and "." are skipped, so doubled and trailing
    // separators vanish.
    for (std::size_t start = root; start <= wide->size();) {
        std::size_t end = wide->find(L'\\', start);
        if (end == std::wstring::npos) end = wide->size();
        const std::wstring name = wide->substr(start, end - start);
        start = end + 1;
        if (name.empty() || name == L".") continue;
        if (name == L"..") {
            if (!is_directory(walked)) return std::nullopt;
            const std::size_t cut = walked.find_last_of(L'\\');
            // "C:\a\b" is cut at its last separator to "C:\a". "C:\a" would be cut to "C:", which
            // means the drive's current directory, so the floor of 3 keeps "C:\".
            walked.resize(cut == std::wstring::npos || cut < floor ? floor : cut);
            continue;
        }
        if (!walked.empty() && walked.back() != L'\\') walked += L'\\';
        walked += name;
    }
    return walked;
}

}  // namespace

Status status(const std::string& path) {
    Status s;
    const auto wide = native(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!wide || !::GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data)) {
        const DWORD error = wide ? ::GetLastError() : ERROR_INVALID_NAME;
        s.unknown = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
        failed(error);
        return s;
    }
    const DWORD a = data.dwFileAttributes;
    s.kind = (a & FILE_ATTRIBUTE_DIRECTORY) ? Kind::DIRECTORY : (a & FILE_ATTRIBUTE_DEVICE) ? Kind::OTHER : Kind::FILE;
    s.writable = !(a & FILE_ATTRIBUTE_READONLY);
    s.marked_read_only = s.kind == Kind::FILE && !s.writable;
    // 100 ns steps since 1601.
    const std::uint64_t written =
        (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    s.modified_ns = (static_cast<std::int64_t>(written) - 116444736000000000LL) * 100;
    return s;
}

bool exists(const std::string& path) {
    const auto wide = native(path);
    // The attributes are those of a link itself, so a dangling link counts as present.
    return wide && ::GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool is_link(const std::string& path) {
    const auto wide = native(path);
    const DWORD a = wide ? ::GetFileAttributesW(wide->c_str()) : INVALID_FILE_ATTRIBUTES;
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

Way way_below(const std::string& base, const std::string& relative) {
    std::string path = base;
    std::size_t at = 0;
    while (at < relative.size()) {
        std::size_t end = relative.find_first_of("/\\", at);
        if (end == std::string::npos) end = relative.size();
        if (end > at) {
            path.push_back('/');
            path.append(relative, at, end - at);
            const auto wide = native(path);
            const DWORD a = wide ? ::GetFileAttributesW(wide->c_str()) : INVALID_FILE_ATTRIBUTES;
            if (a == INVALID_FILE_ATTRIBUTES) return Way::CLEAR;  // made later, never followed
            if (a & FILE_ATTRIBUTE_REPARSE_POINT) return Way::LINK;
            if (end < relative.size() && !(a & FILE_ATTRIBUTE_DIRECTORY)) return Way::NOT_DIRECTORY;
        }
        at = end + 1;
    }
    return Way::CLEAR;
}

std::optional<std::string> stored_name(const std::string& path) {
    // Empty for a root such as "C:\" or after a trailing separator, where there is no last name to
    // look up.
    const std::string name = path.substr(name_start(path));
    // A pattern would match other names.
    if (name.empty() || name.find_first_of("*?") != std::string::npos) return std::nullopt;
    const auto wide = native(path);
    if (!wide) return std::nullopt;
    WIN32_FIND_DATAW entry{};
    // The search returns the directory's own entry, so "readme.txt" finds a stored "README.TXT",
    // and a short 8.3 name finds the long one.
    const HANDLE find = ::FindFirstFileExW(wide->c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return std::nullopt;
    ::FindClose(find);
    return narrow(entry.cFileName);
}

char separator() { return '\\'; }

bool is_separator(char c) { return c == '/' || c == '\\'; }

// The drive form is tested first, then the double separator, which would otherwise be taken for a
// single one. "C:/x" gives 3, "C:x" 2, "//srv/share/x" 12 and "/x" 1.
std::size_t root_length(const std::string& path) {
    const std::size_t n = path.size();
    const bool drive = n >= 2 && path[1] == ':' &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (drive) return n >= 3 && is_separator(path[2]) ? 3 : 2;
    if (n >= 2 && is_separator(path[0]) && is_separator(path[1])) {
        // \\server\share\ : the server's name and the share's, both.
        std::size_t end = 2;
        for (int part = 0; part < 2; ++part) {
            while (end < n && !is_separator(path[end])) ++end;
            // Steps over the separator after the name, if there is one; "\\server" alone is root
            // to its end.
            if (end < n) ++end;
        }
        return end;
    }
    return n >= 1 && is_separator(path[0]) ? 1 : 0;
}

std::FILE* open(const std::string& path, const char* mode) {
    const auto wide = native(path);
    const auto wide_mode = widen(mode);
    if (!wide || !wide_mode) {
        errno = ENOENT;
        return nullptr;
    }
    std::FILE* stream = ::_wfopen(wide->c_str(), wide_mode->c_str());
    // The C library says EACCES for a file another program holds open too;
    // the Windows error tells the two apart.
    if (!stream && errno == EACCES && (_doserrno == ERROR_SHARING_VIOLATION || _doserrno == ERROR_LOCK_VIOLATION))
        errno = EBUSY;
    return stream;
}

// A replacement's target is writable, so it has no permission to carry over.
std::FILE* create_new(const std::string& path, const Status*) {
    const auto wide = native(path);
    if (!wide) {
        errno = EINVAL;
        return nullptr;
    }
    // _O_EXCL makes the open fail with EEXIST instead of taking over a file, and _O_NOINHERIT
    // keeps child processes from holding it open.
    const int fd = ::_wopen(wide->c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                            _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    std::FILE* stream = ::_fdopen(fd, "wb");
    if (!stream) {
        // Saved because the cleanup may change errno. The descriptor is closed before the unlink,
        // since Windows does not delete a file that the runtime still holds open.
        const int error = errno;
        ::_close(fd);
        ::_wunlink(wide->c_str());
        errno = error;
    }
    return stream;
}

bool flush_to_disk(std::FILE* stream) {
    // The result is kept for the end, so the file's buffers are flushed even when the stream's
    // flush failed.
    const bool flushed = std::fflush(stream) == 0;
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    if (handle == INVALID_HANDLE_VALUE || !::FlushFileBuffers(handle)) return failed();
    return flushed;
}

// Windows has no flush of the content alone.
bool flush_data_to_disk(std::FILE* stream) { return flush_to_disk(stream); }

// A new file's entry is durable with the file's first flush on Windows.
std::FILE* open_append(const std::string& path, std::uint64_t& size) {
    const auto wide = native(path);
    if (!wide) {
        errno = ENOENT;
        return nullptr;
    }
    // A reparse point is never opened: the stream would write where it leads.
    if (const DWORD a = ::GetFileAttributesW(wide->c_str());
        a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT)) {
        errno = ELOOP;
        return nullptr;
    }
    const int fd = ::_wopen(wide->c_str(), _O_WRONLY | _O_CREAT | _O_APPEND | _O_BINARY | _O_NOINHERIT,
                            _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    std::FILE* stream = ::_fdopen(fd, "ab");
    struct _stat64 st {};
    if (!stream || std::setvbuf(stream, nullptr, _IONBF, 0) != 0 || ::_fstat64(fd, &st) != 0) {
        if (stream) std::fclose(stream);
        else ::_close(fd);
        return nullptr;
    }
    size = static_cast<std::uint64_t>(st.st_size);
    return stream;
}

bool truncate(std::FILE* stream, std::uint64_t size) {
    // _chsize_s takes a 64-bit size and returns 0 or an error code, not -1.
    return ::_chsize_s(::_fileno(stream), static_cast<long long>(size)) == 0;
}

std::optional<std::uint64_t> stream_length(std::FILE* stream) {
    struct _stat64 st {};
    if (::_fstat64(::_fileno(stream), &st) != 0 || st.st_size < 0) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

// rename() does not replace an existing file on Windows; MoveFileExW does,
// and with MOVEFILE_WRITE_THROUGH it returns once the move is on the disk.
bool replace(const std::string& from, const std::string& to) {
    const auto wide_from = native(from);
    const auto wide_to = native(to);
    if (!wide_from || !wide_to) return failed(ERROR_INVALID_NAME);
    // MOVEFILE_COPY_ALLOWED is left out, so a move to another volume fails instead of becoming a
    // copy that could stop halfway.
    return ::MoveFileExW(wide_from->c_str(), wide_to->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
           failed();
}

bool rename_new(const std::string& from, const std::string& to) {
    const auto wide_from = native(from);
    const auto wide_to = native(to);
    if (!wide_from || !wide_to) return failed(ERROR_INVALID_NAME);
    // Without MOVEFILE_REPLACE_EXISTING the move fails where `to` exists.
    return ::MoveFileExW(wide_from->c_str(), wide_to->c_str(), MOVEFILE_WRITE_THROUGH) || failed();
}

bool remove_file(const std::string& path) {
    const auto wide = native(path);
    if (!wide) return failed(ERROR_INVALID_NAME);
    // DeleteFileW refuses a file with the read-only attribute, which failed reports as EACCES.
    return ::DeleteFileW(wide->c_str()) || failed();
}

bool remove_directory(const std::string& path) {
    const auto wide = native(path);
    if (!wide) return failed(ERROR_INVALID_NAME);
    return ::RemoveDirectoryW(wide->c_str()) || failed();
}

bool make_directory(const std::string& path) {
    const auto wide = native(path);
    if (!wide) return failed(ERROR_INVALID_NAME);
    // A name already taken, by a file or a directory, ends as EEXIST.
    return ::CreateDirectoryW(wide->c_str(), nullptr) || failed();
}

// The Universal C runtime refuses access(X_OK); any directory can be entered.
bool may_enter(const std::string& path) { return status(path).kind == Kind::DIRECTORY; }

std::optional<std::vector<std::string>> list_directory(const std::string& path) {
    auto pattern = native(path);
    if (!pattern) return std::nullopt;
    // "C:\a" becomes "C:\a\*", while "C:\" has its separator already. Without one the pattern
    // would match names beginning with "a" beside the directory.
    if (!pattern->empty() && pattern->back() != L'\\' && pattern->back() != L'/') *pattern += L'\\';
    *pattern += L'*';
    WIN32_FIND_DATAW entry{};
    const HANDLE find = ::FindFirstFileExW(pattern->c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    std::vector<std::string> names;
    if (find == INVALID_HANDLE_VALUE) {
        // An empty drive's root has no "." to find.
        if (::GetLastError() == ERROR_FILE_NOT_FOUND) return names;
        return std::nullopt;
    }
    // The first entry came with the opening of the search, so it is handled before FindNextFileW
    // is asked for another.
    do {
        const std::wstring_view name = entry.cFileName;
        if (name != L"." && name != L"..") names.push_back(narrow(name));
    } while (::FindNextFileW(find, &entry));
    // Read before FindClose can change it. Any other error means the listing broke off, and
    // nullopt is returned rather than part of the names.
    const bool complete = ::GetLastError() == ERROR_NO_MORE_FILES;
    ::FindClose(find);
    if (!complete) return std::nullopt;
    return names;
}

std::optional<std::string> working_directory() {
    // With no buffer the call returns the size including the terminator, and with one the length
    // without it: 7 and then 6 for "C:\dir".
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    if (size == 0) return std::nullopt;
    std::wstring path(size, L'\0');
    const DWORD n = ::GetCurrentDirectoryW(size, path.data());
    // A result of size or more means that the directory changed to a longer one between the two
    // calls, and path was not filled.
    if (n == 0 || n >= size) return std::nullopt;
    path.resize(n);
    return narrow(path);
}

unsigned long process_id() { return ::GetCurrentProcessId(); }

}  // namespace dos::os
