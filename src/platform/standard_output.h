#pragma once
// Text for standard output and standard error. On Windows a console gets it
// as UTF-16, so that every name shows whatever the console's code page; a
// file or pipe gets the UTF-8 bytes, as on POSIX.

#include <cstdio>
#include <string_view>

namespace dos {

// Writes `text` (UTF-8) to `stream`; false when it could not be written.
bool print_text(std::FILE* stream, std::string_view text);
// printf into `stream` through print_text.
bool print(std::FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace dos
