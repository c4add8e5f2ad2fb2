#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/host.h"

namespace dos {

void clrscr() { host().console_clear(); }

void cprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length > 0) {
        std::vector<char> text(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        host().console_write(std::string_view(text.data(), static_cast<std::size_t>(length)));
    }
    va_end(args);
}

}  // namespace dos
