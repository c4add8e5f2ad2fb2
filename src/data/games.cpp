/*
 * Maps a command-line word to its game code, its index in WORDS.
 */
#include "data/games.h"

namespace {

constexpr const char* WORDS[3] = {"indycar", "nascar", "nascar2"};

}  // namespace

std::optional<int> game_of_word(std::string_view word) {
    for (int game = 0; game < 3; ++game)
        if (word == WORDS[game]) return game;
    return std::nullopt;
}
