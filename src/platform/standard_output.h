#pragma once
// Text for standard output and standard error. On Windows a console gets it
// as UTF-16, so that every name shows whatever the console's code page; a
// file or pipe gets the UTF-8 bytes, as on POSIX.

#include <cstdio>
#include <string_view>

namespace dos {

// Writes `text` (UTF-8) to `stream`; false when it could not be written.
bool print_text(std::FILE* stream, std::string_view text);

// printf into `stream` through print_text, its format checked as the C
// library's vsnprintf reads it (mingw-w64's own, with %zu, on Windows).
#ifdef __MINGW_PRINTF_FORMAT
bool print(std::FILE* stream, const char* format, ...) __attribute__((format(__MINGW_PRINTF_FORMAT, 2, 3)));
#else
bool print(std::FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
#endif

}  // namespace dos
