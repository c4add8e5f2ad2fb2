#include "platform/program_start.h"

// windows.h before the headers that build on it.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

#include "platform/wide_text_windows.h"

namespace dos {

namespace {

// "C:\My Games\N2\" typed with its quotes reaches the program as
// C:\My Games\N2" followed by the rest of the line: Windows reads \" as a
// quote inside the quotes. No name holds a '"', so the quote is taken for
// the backslash and closing quote the user meant, and what follows it for
// the arguments it was.
void add_argument(std::vector<std::string>& arguments, const std::string& arg) {
    const std::size_t quote = arg.find('"');
    if (quote == std::string::npos) {
        arguments.push_back(arg);
        return;
    }
    arguments.push_back(arg.substr(0, quote) + "\\");
    std::string rest = arg.substr(quote + 1);
    for (std::size_t start = rest.find_first_not_of(" \t"); start != std::string::npos;) {
        const std::size_t end = rest.find_first_of(" \t", start);
        arguments.push_back(rest.substr(start, end - start));
        start = end == std::string::npos ? end : rest.find_first_not_of(" \t", end);
    }
}

}  // namespace

ProgramArguments::ProgramArguments(int argc, char** argv) {
    int count = 0;
    if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) add_argument(text_, os::narrow(wide[i]));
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

// Whether a standard handle was given as a file or a pipe.
bool file_or_pipe(DWORD which) {
    const HANDLE handle = ::GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    const DWORD type = ::GetFileType(handle);
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

}  // namespace

bool attach_console() {
    // Output sent to a file or pipe by whoever started the program stays
    // there; the rest goes to the console of the program that started it.
    const bool out = file_or_pipe(STD_OUTPUT_HANDLE), err = file_or_pipe(STD_ERROR_HANDLE);
    if (out && err) return true;
    // Access denied: attached already (wine gives a window program started
    // by a console program that console).
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::GetLastError() != ERROR_ACCESS_DENIED) return out;
    if (!out && !std::freopen("CONOUT$", "w", stdout)) return false;
    if (!err) std::freopen("CONOUT$", "w", stderr);
    ::SetConsoleOutputCP(CP_UTF8);
    return true;
}

void show_problems(const std::string& title, const std::string& text) {
    // The tests read the box's text from this file in place of a box nobody
    // would close.
    if (const wchar_t* log = ::_wgetenv(L"TARVIK_MESSAGE_BOX_LOG"); log && *log) {
        if (std::FILE* file = ::_wfopen(log, L"ab")) {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
        return;
    }
    const auto wide_title = os::widen(title);
    const auto wide_text = os::widen(text);
    ::MessageBoxW(nullptr, wide_text ? wide_text->c_str() : L"", wide_title ? wide_title->c_str() : L"",
                  MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}

}  // namespace dos
