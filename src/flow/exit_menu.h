#pragma once
// The exit menu after ESC in the editor: leave with or without saving the LP
// files and their TXT exports, or go back to the editor.

#include <string>
#include <vector>

#include "data/mtrx.h"
#include "flow/directories.h"

// The user's choice, true when it leaves: back to the editor (BACKSPACE), or
// leave with the program directory current again, without saving (ESC) or
// with every file of the choice written.
enum ExitChoice { BACK_TO_EDITOR = 0, LEAVE_UNSAVED, LEAVE_WRITTEN };

// A file that cannot be written keeps the user in the menu. Before a save
// replaces a file, the old one goes into a backup set of the track
// (flow/backups.h); a file saved without one (its line says "OK, no
// backup.") is added to `unbacked` as a host path.
ExitChoice exit_menu(const Directories& dirs, int type, int N, Tables& m, std::vector<std::string>& unbacked);
