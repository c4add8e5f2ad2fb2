/*
 * Turns a live process's creation time and the computer's name into strings, with nullopt or an
 * empty string when Windows refuses.
 */
#include "platform/processes.h"

#include <windows.h>

#include "platform/wide_text_windows.h"

namespace dos::os {

std::optional<std::string> process_start_time(unsigned long pid) {
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return std::nullopt;
    // GetProcessTimes needs all four pointers, though only the creation time is used.
    FILETIME created{}, exited{}, kernel{}, user{};
    DWORD code = 0;
    const bool known = ::GetProcessTimes(process, &created, &exited, &kernel, &user) &&
                       ::GetExitCodeProcess(process, &code);
    ::CloseHandle(process);
    // A handle may still be had to a process that has ended.
    if (!known || code != STILL_ACTIVE) return std::nullopt;
    // Widened before the shift, which would otherwise lose the high half: high 1, low 5 gives
    // 4294967301.
    const unsigned long long t = (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    return std::to_string(t);
}

std::string host_name() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    // In: capacity with the terminator; out: length without it.
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!::GetComputerNameW(name, &size)) return {};
    return narrow(std::wstring_view(name, size));
}

}  // namespace dos::os
