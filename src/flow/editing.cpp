#include "flow/editing.h"

#include "editor/command_loop.h"
#include "flow/exit_menu.h"
#include "platform/dosfile.h"

FarewellLines edit_session(Editor& ed, const Directories& dirs) {
    UnwrittenFiles unwritten;
    do command_loop(ed);
    while (!exit_menu(dirs, ed.type, ed.N, ed.m, unwritten));

    FarewellLines farewell;
    for (const UnwrittenFiles::File& f : unwritten.files)
        farewell.push_back("Not written: " + f.path + ": " + dos::error_text(f.error));
    return farewell;
}
