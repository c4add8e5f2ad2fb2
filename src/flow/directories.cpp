/*
 * Derives a run's game directory as the parent of its program directory; the track stays empty
 * here.
 */
#include "flow/directories.h"

#include "platform/dosfile.h"

Directories directories_of(const std::string& program) {
    Directories dirs;
    dirs.program = program;
    dirs.game = dos::find_directory(dirs.program, "..").value_or("");
    return dirs;
}

Directories program_directories() { return directories_of(dos::current_directory()); }
