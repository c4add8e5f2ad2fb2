#pragma once
// Random keys of the editor's changes, for the properties of undo, redo and
// the journal.

#include <random>
#include <string>

namespace edit_test {

// Random keys of one change, or of a move, an undo or a redo.
inline std::string random_step(std::mt19937& rng) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const std::string letter(1, "psc"[pick(3)]);
    const std::string alt = letter == "p" ? "ALT-P" : letter == "s" ? "ALT-S" : "ALT-C";
    auto number = [&] { return std::to_string(pick(3) ? pick(400) : -pick(50)) + (pick(2) ? " . 5" : ""); };
    auto digits = [&] {
        std::string keys;
        for (char ch : number()) {
            if (ch == ' ') continue;
            keys += std::string(" ") + ch;
        }
        return keys;
    };
    auto steps = [&] {
        std::string keys;
        for (int k = pick(6); k > 0; --k) keys += pick(3) ? (pick(2) ? " UP" : " DOWN") : (pick(2) ? " LEFT" : " RIGHT");
        return keys;
    };
    switch (pick(11)) {
    case 0: return letter + digits() + " ENTER";
    case 1: return "TAB " + letter + digits() + " ENTER" + digits() + " ENTER ESC TAB TAB";
    case 2: return alt + steps() + (pick(2) ? " ENTER" : " ESC");
    case 3: return "TAB TAB " + alt + steps() + " ENTER" + steps() + " ENTER" + steps() + " ESC TAB";
    case 4:
        return "INS " + letter + " RIGHT*" + std::to_string(1 + pick(150)) + " INS F" + std::to_string(1 + pick(9)) +
               " RIGHT*" + std::to_string(1 + pick(200)) + " ENTER";
    case 5: {
        static const char* const rel[] = {"", " r", " m", " i"};
        return "DEL " + letter + " RIGHT*" + std::to_string(1 + pick(120)) + " DEL" + digits() + rel[pick(4)] + " ENTER";
    }
    case 6: return "F" + std::to_string(1 + pick(9));
    case 7: return "RIGHT*" + std::to_string(1 + pick(300));
    case 8: return "CTRL-Z";
    case 9: return "CTRL-Y";
    default: return "CTRL-Z CTRL-Z CTRL-Y";
    }
}

// `steps` random steps from the seed, as one key script.
inline std::string random_changes(unsigned seed, int steps) {
    std::mt19937 rng(seed);
    std::string keys;
    for (int k = 0; k < steps; ++k) keys += random_step(rng) + " ";
    return keys;
}

}  // namespace edit_test
