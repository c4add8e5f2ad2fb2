#include "data/games.h"

namespace {

constexpr const char* WORDS[3] = {"indycar", "nascar", "nascar2"};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::optional<int> game_of_word(std::string_view word) {
    for (int game = 0; game < 3; ++game)
        if (word == WORDS[game]) return game;
    return std::nullopt;
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (lower(a[k]) != lower(b[k])) return false;
    return true;
}

std::optional<int> game_of_entries(const std::vector<std::string>& names) {
    std::optional<int> found;
    for (int game = 0; game < 3; ++game)
        for (const std::string& name : names)
            if (same_name(name, GAME_EXECUTABLES[game])) found = game;
    return found;
}

int slot_of_lp_name(std::string_view name) {
    for (int slot = 1; slot <= 10; ++slot)
        if (same_name(name, filenames[static_cast<std::size_t>(slot)])) return slot;
    return 0;
}
