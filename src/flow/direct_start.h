#pragma once
// A start that skips the questions the command line answers: which game
// directory, which track, LP files or TXT exports. Whatever it leaves out
// the dialogue asks as ever.

#include <optional>
#include <string>

#include "flow/game_choice.h"
#include "flow/working_files.h"

// The answers as given.
struct StartRequest {
    std::string game;                  // a game directory as an absolute host path, or empty
    std::string trkid;                 // a track directory's name, or empty
    std::optional<LoadSource> source;  // the LP-or-TXT answer
};

// The answers as checked, for run().
struct DirectStart {
    std::optional<GameCode> type;
    std::optional<Track> track;
    std::optional<LoadSource> source;
    // The program directory the run takes place in, absolute; empty for the
    // DOS layer's current directory (where a test puts a run).
    std::string program = {};
};

// Where the run takes place: the program directory, and whether it was made
// just now because the game directory had none.
struct StartPlace {
    std::string program;
    bool made = false;
};

// Checks the request against the disk before anything is shown; the
// program directory (the current directory, or the game's "tarvik", made
// when missing) is where the run takes place (start.program and
// place.program). A bad value gives its reason in one line and no start.
std::optional<std::string> settle_start(const StartRequest& request, DirectStart& start, StartPlace& place);
