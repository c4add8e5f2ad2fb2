#pragma once
// The directories of a run as absolute host paths, worked out once. File
// calls name the directory they work in; the DOS layer's current directory
// follows the open track alone, because the editor names the track's files
// as the game does, from inside it.

#include <string>

struct Directories {
    std::string program;  // where the program runs: "tarvik" in the game directory
    std::string game;     // its parent; empty when it cannot be entered
    std::string track;    // "tracks\TRKID" of the game once a track is entered
};

// The directories of a program started in the current directory.
Directories program_directories();

// Into the open track (dirs.track), and back to the program directory once
// it is left: the only moves of the current directory, each a whole step
// that no failure can leave half way.
void enter_track(const Directories& dirs);
void leave_track(const Directories& dirs);
