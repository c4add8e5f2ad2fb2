/*
 * Prints through the DOS console; an empty list leaves just the farewell line.
 */
#include "flow/farewell.h"

#include "platform/console.h"

void say_farewell(const FarewellLines& lines) {
    dos::cprintf("\nSee you soon...\n\n\n");
    for (const std::string& line : lines) dos::cprintf("%s\n", line.c_str());
}
