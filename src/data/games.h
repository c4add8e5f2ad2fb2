#pragma once
// The three games as the program tells them apart: by the executable in the
// game directory, and by their command-line words.

#include <optional>
#include <string_view>

#include "data/mtrx.h"

// The executable of each game code, looked for in this order.
constexpr const char* GAME_EXECUTABLES[3] = {"indycar.exe", "nascar.exe", "nascar2.exe"};
// The game of a command-line word: "indycar", "nascar", "nascar2".
std::optional<GameCode> game_of_word(std::string_view word);
