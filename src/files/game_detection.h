#pragma once
// Which game a game directory belongs to, decided one way for the editor
// and tarvik-lp.

#include <optional>
#include <string>

#include "data/mtrx.h"

namespace files {

// The game whose executable (GAME_EXECUTABLES, matched as a DOS name) is a
// file of the host directory that can be opened for reading; of several,
// the last of GAME_EXECUTABLES wins. None when there is none.
std::optional<GameCode> game_in_directory(const std::string& dir);

}  // namespace files
