/*
 * Lets the system list candidates for a pattern, then keeps those whose long name passes matches,
 * which ignores case. The directory part is cut off as typed and put back before each name found.
 * Text that is not UTF-8 and a failed search both give an empty list.
 */
#include "platform/wildcards.h"

// windows.h before the headers that build on it.
#include <windows.h>

#include <algorithm>

#include "platform/os_files.h"
#include "platform/wide_text_windows.h"

namespace dos {

namespace {

// '*' and '?' against the long name only: FindFirstFile matches the short
// name too, so that "*.txt" finds "a.txt1" (short name "A~1.TXT").
bool matches(std::wstring_view pattern, std::wstring_view name) {
    if (pattern.empty()) return name.empty();
    // The star is dropped, or takes one character and stays: "*b" on "ab" fails on 'a', takes it,
    // then matches 'b'.
    if (pattern[0] == L'*')
        return matches(pattern.substr(1), name) || (!name.empty() && matches(pattern, name.substr(1)));
    if (name.empty()) return false;
    // CharUpperW converts a single character, not a string, when the pointer's high bits are zero.
    const bool same = pattern[0] == L'?' || ::CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(pattern[0]))) ==
                                                ::CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(name[0])));
    return same && matches(pattern.substr(1), name.substr(1));
}

}  // namespace

bool has_wildcards(const std::string& path) {
    return path.find_first_of("*?", os::name_start(path)) != std::string::npos;
}

std::vector<std::string> expand_wildcards(const std::string& pattern) {
    if (!has_wildcards(pattern)) return {pattern};
    std::vector<std::string> found;
    const auto wide = os::widen(pattern);
    if (!wide) return found;
    WIN32_FIND_DATAW entry;
    const HANDLE search = ::FindFirstFileExW(wide->c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return found;
    const std::string dir = pattern.substr(0, os::name_start(pattern));
    const std::wstring name_pattern = *os::widen(pattern.substr(dir.size()));
    do {
        const std::wstring_view name = entry.cFileName;
        if (name != L"." && name != L".." && matches(name_pattern, name)) found.push_back(dir + os::narrow(name));
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
    // Sorts by UTF-8 bytes, so "B.txt" comes before "a.txt".
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace dos
