#pragma once
// Tables of a track in memory and an Editor over them, for tests that call
// the command loop or its parts directly.

#include <memory>

#include "data/mtrx.h"
#include "editor/editor_state.h"
#include "platform/program_exit.h"

namespace test {

struct EditorTables {
    Tables m;
    std::unique_ptr<MTRX> clip = new_table();
    Editor ed;

    // Zero tables for the slots of the game (9, or 10 for game code 2).
    explicit EditorTables(int N, GameCode type = GameCode::INDYCAR2, int MAX = 0, int MIN = 0)
        : m(zero_tables(type)), ed{m, *clip, N, type, MAX, MIN} {}
    // The editor refers to the tables: they stay where they are.
    EditorTables(const EditorTables&) = delete;
    EditorTables& operator=(const EditorTables&) = delete;

    static Tables zero_tables(GameCode type) {
        Tables t;
        for (int k = 1; k <= files_of_game(type); ++k) t[k] = new_table();
        return t;
    }
};

// Runs the command loop until the key script ends; the exit code of that end
// (3), or -1 when the loop returned because the user left.
template <class Loop>
int until_keys_end(Loop&& loop) {
    try {
        loop();
    } catch (const dos::ProgramExit& e) {
        return e.code;
    }
    return -1;
}

}  // namespace test
