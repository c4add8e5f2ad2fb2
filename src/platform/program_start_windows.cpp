#include "platform/program_start.h"

// windows.h before the headers that build on it.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

#include "platform/wide_text_windows.h"

namespace dos {

ProgramArguments::ProgramArguments(int argc, char** argv) {
    int count = 0;
    if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) text_.push_back(os::narrow(wide[i]));
        ::LocalFree(wide);
    } else {
        for (int i = 0; i < argc; ++i) text_.emplace_back(argv[i]);
    }
    for (std::string& arg : text_) pointers_.push_back(arg.data());
    pointers_.push_back(nullptr);
}

void start_console_program() { ::SetConsoleOutputCP(CP_UTF8); }

void binary_standard_output() { ::_setmode(::_fileno(stdout), _O_BINARY); }

namespace {

// Whether a standard handle leads somewhere: a console, a file or a pipe.
bool leads_somewhere(DWORD which) {
    const HANDLE handle = ::GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

bool attach_console() {
    // Output sent to a file or pipe by whoever started the program stays there.
    if (leads_somewhere(STD_OUTPUT_HANDLE)) return true;
    if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
    ::SetConsoleOutputCP(CP_UTF8);
    return true;
}

void show_problems(const std::string& title, const std::string& text) {
    const auto wide_title = os::widen(title);
    const auto wide_text = os::widen(text);
    ::MessageBoxW(nullptr, wide_text ? wide_text->c_str() : L"", wide_title ? wide_title->c_str() : L"",
                  MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}

}  // namespace dos
