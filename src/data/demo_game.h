#pragma once
// A sample game directory to try the editor on: a few tracks of the NASCAR
// menu whose racing lines come from a simple model of the lap (curvature,
// speed from the curvature, a line swinging wide into each turn).

#include <string>
#include <vector>

#include "data/mtrx.h"

struct DemoTrack {
    std::string trkid;  // directory name, as in the track menu
    std::string name;
    int N = 0;          // records
    bool exports = false;  // also gets the export directory "tarvik"
};

// The tracks of the sample game.
std::vector<DemoTrack> demo_tracks();

// A piece of a sample track's centre line: a straight of `metres`, or a
// turn of `degrees` (positive to the left) at `radius` metres.
struct LayoutPiece {
    double metres;
    double degrees;
    double radius;  // 0 for a straight
};
// A sample track's centre line, a closed loop from the start/finish line:
// its turns add up to one full turn and its end meets its start.
std::vector<LayoutPiece> demo_layout(const DemoTrack& track);

// The ten racing lines of a track (slots 1 to 10).
Tables demo_lines(const DemoTrack& track);

// The whole game: directories to create, then files, both relative to the
// game directory with '/' between names.
struct DemoGame {
    struct File {
        std::string path;
        std::string bytes;
    };
    std::vector<std::string> directories;
    std::vector<File> files;
};
DemoGame demo_game();
