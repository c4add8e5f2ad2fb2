#pragma once
// What one phase of the run hands to the next.

#include <cstdint>
#include <optional>
#include <string>

#include "data/mtrx.h"

struct Track {
    std::string trk;    // display name
    std::string trkid;  // directory inside "tracks"
    int MAX = 0;        // lateral bounds for the lap animation; 0, 0: none preset
    int MIN = 0;
};

enum class LoadSource { LP, TXT };

struct Preparation {
    LoadSource source = LoadSource::LP;
    int N = 0;
};

// Game detection: the game code 0, 1 or 2. Ends the program on ESC.
int Identifying();
// The track menu of the game. Ends the program on ESC.
Track Choosing(int type);
// Enters the track and settles the load source and N; nullopt sends the user
// back to the track menu (the working directory is the program directory again).
std::optional<Preparation> Preparing(int typenum, const std::string& trkid);
// Fills the tables of slots 1 to 9 (and 10 for game code 2).
void Loading(LoadSource source, int N, const std::string& trk, int type, Tables& m);
// The exit menu; true when the user leaves, false back to the editor.
bool Leaving(int type, int N, Tables& m);
