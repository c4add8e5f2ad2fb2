#include "platform/console_launcher.h"

// windows.h before the headers that build on it.
#include <windows.h>

#include <cwchar>
#include <string>

#include "platform/standard_output.h"
#include "platform/wide_text_windows.h"

namespace dos {

namespace {

std::wstring own_path() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// The command line after the program's own name, as it was typed; the name
// ends as CommandLineToArgvW ends it (at its closing quote or a blank).
const wchar_t* arguments_as_typed(const wchar_t* line) {
    if (*line == L'"') {
        ++line;
        while (*line && *line != L'"') ++line;
        if (*line) ++line;
    } else {
        while (*line && *line != L' ' && *line != L'\t') ++line;
    }
    return line;
}

bool is_console(HANDLE handle) {
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

int run_window_program_here() {
    std::wstring program = own_path();
    const std::size_t dot = program.rfind(L'.');
    program = program.substr(0, dot == std::wstring::npos || dot < program.rfind(L'\\') ? program.size() : dot) + L".exe";
    std::wstring command = L"\"" + program + L"\"" + arguments_as_typed(::GetCommandLineW());

    STARTUPINFOW start{};
    start.cb = sizeof start;
    const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE), out = ::GetStdHandle(STD_OUTPUT_HANDLE),
                 err = ::GetStdHandle(STD_ERROR_HANDLE);
    // Redirected streams are handed on; a console the program attaches to
    // itself, as it does when started from cmd.
    if (!is_console(out) || !is_console(err)) {
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdInput = in;
        start.hStdOutput = out;
        start.hStdError = err;
    }
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                          &started)) {
        print(stderr, "tarvik: cannot start %s (Windows error %lu)\n", os::narrow(program).c_str(), ::GetLastError());
        return 1;
    }
    // Ctrl+C is the program's to answer; this one waits for its end. Set
    // only now: a program started after it would inherit the deafness.
    ::SetConsoleCtrlHandler(nullptr, TRUE);
    ::WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = 1;
    ::GetExitCodeProcess(started.hProcess, &status);
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
    return static_cast<int>(status);
}

}  // namespace dos
