#pragma once
// Which game the program serves, and the track menu of that game.

#include <optional>
#include <string>

#include "data/mtrx.h"

#include "flow/directories.h"

struct Track {
    std::string trk;    // display name
    std::string trkid;  // directory inside "tracks"
    int MAX = 0;        // lateral bounds for the lap animation; 0, 0: none preset
    int MIN = 0;
};

// The game code 0, 1 or 2, from the executable in the game directory or, when
// none is there, asked. Ends the program on ESC.
GameCode identify_game(const Directories& dirs);
// The game code from the executable alone; nothing when none is there.
std::optional<GameCode> game_of(const Directories& dirs);
// The track menu of the game. Ends the program on ESC.
Track choose_track(GameCode type);
// The track a directory name stands for: the menu row of that directory
// (matched without regard to case), or else a track typed by that name.
Track track_named(GameCode type, const std::string& trkid);
// The longest directory name the typed entry takes for the game.
int typed_name_limit(GameCode type);
