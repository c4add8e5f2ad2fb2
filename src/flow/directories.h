#pragma once
// The directories of a run as absolute host paths, worked out once. Moving
// between them is setting the DOS layer's current directory to one of them,
// so no failed step can leave the program half way.

#include <string>

struct Directories {
    std::string program;  // where the program runs: "tarvik" in the game directory
    std::string game;     // its parent; empty when it cannot be entered
    std::string track;    // "tracks\TRKID" of the game once a track is entered
};

// The directories of a program started in the current directory.
Directories program_directories();
