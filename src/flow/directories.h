#pragma once
// The directories of a run as absolute host paths, worked out once. Every
// file call names the directory it works in; the DOS layer's current
// directory is read once, here, as the program directory it was started in.

#include <string>

struct Directories {
    std::string program;  // where the program runs: "tarvik" in the game directory
    std::string game;     // its parent; empty when it cannot be entered
    std::string track;    // "tracks\TRKID" of the game once a track is found
};

// The directories of a program started in the host directory `program`.
Directories directories_of(const std::string& program);
// The directories of a program started in the current directory.
Directories program_directories();
