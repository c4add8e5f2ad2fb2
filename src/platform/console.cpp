/*
 * Sends console clearing and printf text to the current host; text that is empty or cannot be
 * formatted is dropped.
 */
#include "platform/console.h"

#include <cstdarg>

#include "platform/host.h"
#include "platform/vformat.h"

namespace dos {

void clrscr() { host().console_clear(); }

void cprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const auto text = vformat(format, args);
    va_end(args);
    if (text && !text->empty()) host().console_write(*text);
}

}  // namespace dos
