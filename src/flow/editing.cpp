#include "flow/editing.h"

#include "editor/command_loop.h"
#include "flow/exit_menu.h"

void edit_session(Editor& ed, const Directories& dirs) {
    do command_loop(ed);
    while (!exit_menu(dirs, ed.type, ed.N, ed.m));
}
