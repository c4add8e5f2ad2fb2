#pragma once
// The three games as the program tells them apart: by the executable in the
// game directory, by their command-line words, and by the file slots of
// their tracks.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/mtrx.h"

// The executable of each game code, looked for in this order.
constexpr const char* GAME_EXECUTABLES[3] = {"indycar.exe", "nascar.exe", "nascar2.exe"};
// The game of a command-line word: "indycar", "nascar", "nascar2".
std::optional<int> game_of_word(std::string_view word);

// The game whose executable is among the names of a game directory's
// entries, matched without regard to case; of several, the last in the
// order above wins, as the program decides. None when there is none.
std::optional<int> game_of_entries(const std::vector<std::string>& names);

// Whether two file names are the same without regard to case (ASCII).
bool same_name(std::string_view a, std::string_view b);
// The slot 1 to 10 whose LP file name (filenames) this is, without regard
// to case; 0 for any other name.
int slot_of_lp_name(std::string_view name);
