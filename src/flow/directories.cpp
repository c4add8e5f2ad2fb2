#include "flow/directories.h"

#include "platform/dosfile.h"

Directories program_directories() {
    Directories dirs;
    dirs.program = dos::current_directory();
    dirs.game = dos::find_directory("..").value_or("");
    return dirs;
}

void enter_track(const Directories& dirs) { dos::set_current_directory(dirs.track); }

void leave_track(const Directories& dirs) { dos::set_current_directory(dirs.program); }
