#include "flow/editing.h"

#include "editor/command_loop.h"
#include "flow/exit_menu.h"

FarewellLines edit_session(Editor& ed, const Directories& dirs) {
    std::vector<std::string> unbacked;
    do command_loop(ed);
    while (!exit_menu(dirs, ed.type, ed.N, ed.m, unbacked));

    FarewellLines farewell;
    for (const std::string& path : unbacked) farewell.push_back("Saved without a backup: " + path);
    return farewell;
}
