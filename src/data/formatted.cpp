/*
 * Measures the formatted text, then writes it into a string of that length; a failed or empty
 * measurement gives an empty string.
 */
#include "data/formatted.h"

#include <cstdarg>
#include <cstdio>

std::string formatted(const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    // Measuring uses up its argument list, hence the copy.
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, pattern, measure);
    va_end(measure);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, pattern, args);
    va_end(args);
    return text;
}
