#pragma once
// printf-style formatting into a string, for the console and text files.

#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string>

namespace dos {

// The formatted text, or nothing when the format cannot be formatted.
inline std::optional<std::string> vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) return std::nullopt;
    std::string text(static_cast<std::size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

}  // namespace dos
