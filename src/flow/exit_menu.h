#pragma once
// The exit menu after ESC in the editor: leave with or without saving the LP
// files and their TXT exports, or go back to the editor.

#include "data/mtrx.h"
#include "flow/directories.h"

// True when the user leaves: the program directory is current again. False
// back to the editor (BACKSPACE). A file that cannot be written keeps the
// user in the menu.
bool exit_menu(const Directories& dirs, int type, int N, Tables& m);
