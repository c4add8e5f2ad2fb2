#include "platform/standard_output.h"

// windows.h before the headers that build on it.
#include <windows.h>

#include <io.h>

#include <algorithm>

#include "platform/wide_text_windows.h"

namespace dos {

bool print_text(std::FILE* stream, std::string_view text) {
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    const auto wide = os::widen(text);
    if (handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode) || !wide)
        return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    // What the stream holds goes first, in order.
    std::fflush(stream);
    for (std::size_t at = 0; at < wide->size();) {
        DWORD written = 0;
        // Older consoles take at most 64 KB a call.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide->size() - at, 8192));
        if (!::WriteConsoleW(handle, wide->data() + at, chunk, &written, nullptr) || written == 0) return false;
        at += written;
    }
    return true;
}

}  // namespace dos
