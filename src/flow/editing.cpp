#include "flow/editing.h"

#include "editor/command_loop.h"
#include "flow/exit_menu.h"
#include "flow/journal_files.h"

std::string edit_session(Editor& ed, const Directories& dirs) {
    ExitChoice choice;
    do {
        command_loop(ed);
        choice = exit_menu(dirs, ed.type, ed.N, ed.m);
    } while (choice == BACK_TO_EDITOR);
    return end_journal(ed, choice == LEAVE_WRITTEN);
}
