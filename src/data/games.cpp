/*
 * Matches a word exactly, case included; its index in the table is the game code.
 */
#include "data/games.h"

namespace {

constexpr const char* WORDS[3] = {"indycar", "nascar", "nascar2"};

}  // namespace

std::optional<GameCode> game_of_word(std::string_view word) {
    for (int code = 0; code < 3; ++code)
        if (word == WORDS[code]) return game_of_code(code);
    return std::nullopt;
}
