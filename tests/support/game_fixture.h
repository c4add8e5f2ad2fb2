#pragma once
// A game directory of a test's own, in a fresh temporary directory: the
// executable marker of the game (none for type -1), the program directory
// "tarvik", "tracks", and the tracks laid out in it.

#include <string>
#include <vector>

#include "support/test_support.h"

namespace test {

struct Game {
    TempDir root;
    std::string dir;      // the game directory: root, or the directory `in` inside it
    std::string program;  // dir/tarvik

    explicit Game(int type = 0, const std::vector<TrackLayout>& tracks = {}, const std::string& in = "")
        : dir(in.empty() ? root.path() : root / in) {
        make_dirs(dir);
        program = make_game(dir, type);
        for (const TrackLayout& layout : tracks) make_track(dir, layout);
    }
};

// A track of N records, the rest as TrackLayout has it.
inline TrackLayout track_of(const std::string& trkid, int N = 100) {
    TrackLayout layout;
    layout.trkid = trkid;
    layout.N = N;
    return layout;
}

}  // namespace test
