#include "flow/directories.h"

#include "platform/dosfile.h"

Directories program_directories() {
    Directories dirs;
    dirs.program = dos::current_directory();
    dirs.game = dos::find_directory(dirs.program, "..").value_or("");
    return dirs;
}
