#pragma once
// The exit menu after ESC in the editor: leave with or without saving the LP
// files and their TXT exports, or go back to the editor.

#include <string>
#include <vector>

#include "data/mtrx.h"
#include "flow/directories.h"

// The files the exit menu could not write, as host paths with the system's
// error number, in the order they failed; a file written at a later attempt
// leaves the list.
struct UnwrittenFiles {
    struct File {
        std::string path;
        int error;
    };
    std::vector<File> files;
    void failed(const std::string& path, int error);
    void written(const std::string& path);
};

// True when the user leaves: the program directory is current again. False
// back to the editor (BACKSPACE). A file that cannot be written keeps the
// user in the menu and stays in `unwritten` until it is written.
bool exit_menu(const Directories& dirs, int type, int N, Tables& m, UnwrittenFiles& unwritten);
