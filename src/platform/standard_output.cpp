/*
 * Formats the whole text in memory first, so a failed format writes nothing and returns false.
 */
#include "platform/standard_output.h"

#include <cstdarg>

#include "platform/vformat.h"

namespace dos {

bool print(std::FILE* stream, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const auto text = vformat(format, args);
    va_end(args);
    return text && print_text(stream, *text);
}

}  // namespace dos
