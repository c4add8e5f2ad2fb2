#pragma once
// The text console, used before graphics starts and after it ends.

namespace dos {

void clrscr();
// printf to the console.
void cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace dos
