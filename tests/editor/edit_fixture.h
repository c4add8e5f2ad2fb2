#pragma once
// An editor on real tables for the tests of the editing commands, and the
// checks they share: table differences, pixel regions, text references.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/mtrx.h"
#include "editor/editor_state.h"
#include "platform/graphics.h"
#include "platform/program_exit.h"
#include "support/test_support.h"

namespace edit_test {

// The raw value a fresh bench holds: different in every slot, record and field.
inline std::int32_t seed(int slot, int record, int field) { return slot * 100000 + record * 10 + field; }

// The tables of a track (the game's slots, seeded) and a clipboard, with an
// editor on them in its starting state.
struct Bench {
    Tables m;
    std::unique_ptr<MTRX> clip = new_table();
    Editor ed;

    Bench(const Bench&) = delete;  // the editor refers to the tables
    Bench& operator=(const Bench&) = delete;

    explicit Bench(int N = 200, GameCode type = GameCode::INDYCAR2) : ed{m, *clip, N, type, 0, 0} {
        for (int s = 1; s <= files_of_game(type); ++s) {
            m[s] = new_table();
            for (int r = 1; r <= N; ++r)
                for (int f = 0; f < 3; ++f) (*m[s])[r - 1][f] = seed(s, r, f);
        }
    }
    std::int32_t& at(int slot, int record, int field) { return (*m[slot])[record - 1][field]; }
    std::int32_t& cur(int record, int field) { return ed.current_table()[record - 1][field]; }

    // Every table and the clipboard, for comparing after a command.
    std::vector<MTRX> snapshot() const {
        std::vector<MTRX> s;
        for (const auto& t : m) s.push_back(t ? *t : MTRX{});
        s.push_back(*clip);
        return s;
    }
    // "slot/record/field: old -> new" for each difference from a snapshot
    // (slot 11 is the clipboard).
    std::vector<std::string> changes(const std::vector<MTRX>& before) const {
        std::vector<std::string> out;
        const auto now = snapshot();
        for (std::size_t s = 0; s < now.size(); ++s)
            for (int r = 0; r < RECORDS; ++r)
                for (int f = 0; f < 3; ++f)
                    if (now[s][r][f] != before[s][r][f])
                        out.push_back(std::to_string(s) + "/" + std::to_string(r + 1) + "/" + std::to_string(f) +
                                      ": " + std::to_string(before[s][r][f]) + " -> " +
                                      std::to_string(now[s][r][f]));
        return out;
    }
};

// Runs a command on the bound script host; false when the key script ran
// out while the command waited for a key.
template <class F>
bool completes(F&& command) {
    try {
        command();
        return true;
    } catch (const dos::ProgramExit& e) {
        EXPECT_EQ(e.code, 3);
        return false;
    }
}

// The pixels of one colour in a rectangle (corners included), row by row.
inline std::vector<bool> mask(int colour, int x0, int y0, int x1, int y1) {
    std::vector<bool> out;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) out.push_back(dos::getpixel(x, y) == colour);
    return out;
}

inline int count(int colour, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (bool b : mask(colour, x0, y0, x1, y1)) n += b;
    return n;
}

// The four prompt lines from x 150, y 435, where only prompts use colour 7.
inline std::vector<bool> prompt_pixels() { return mask(dos::LIGHTGRAY, 150, 435, 400, 472); }

// The prompt area as these lines alone draw it, on a blank area (the
// screen's prompt area is cleared for it).
inline std::vector<bool> prompt_reference(const std::vector<std::string>& lines) {
    dos::setfillstyle(dos::SOLID_FILL, dos::BLACK);
    dos::bar(139, 430, 638, 478);
    dos::settextstyle(dos::DEFAULT_FONT, dos::HORIZ_DIR, 1);
    dos::settextjustify(dos::LEFT_TEXT, dos::TOP_TEXT);
    dos::setcolor(dos::LIGHTGRAY);
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (!lines[k].empty()) dos::outtextxy(150, 435 + 10 * static_cast<int>(k), lines[k].c_str());
    return prompt_pixels();
}

// One character as the font draws it at (x, y) in colour 7, against the
// cell (x, y)-(x+7, y+7) of the screen: the cell is redrawn for the check.
inline bool cell_shows(int x, int y, char ch) {
    const auto shown = mask(dos::LIGHTGRAY, x, y, x + 7, y + 7);
    dos::setfillstyle(dos::SOLID_FILL, dos::BLACK);
    dos::bar(x, y, x + 7, y + 7);
    dos::settextjustify(dos::LEFT_TEXT, dos::TOP_TEXT);
    dos::setcolor(dos::LIGHTGRAY);
    const char text[2] = {ch, 0};
    dos::outtextxy(x, y, text);
    return shown == mask(dos::LIGHTGRAY, x, y, x + 7, y + 7);
}

// A game directory of IndyCar Racing II with the track "indy" (key e of its
// menu) in dir; returns the program directory.
inline std::string indy_game(const test::TempDir& dir, test::TrackLayout layout = {}) {
    layout.trkid = "indy";
    const std::string program = test::make_game(dir.path(), code_of(GameCode::INDYCAR2));
    test::make_track(dir.path(), layout);
    return program;
}

// Record r (from 1) of an LP file of that track, read from its bytes.
inline std::array<std::int32_t, 3> lp_record(const test::TempDir& dir, const char* file, int r) {
    const std::string bytes = test::read_file(dir.path() + "/tracks/indy/" + file);
    std::array<std::int32_t, 3> out{};
    for (int f = 0; f < 3; ++f) {
        const std::size_t at = 4 + 12 * static_cast<std::size_t>(r - 1) + 4 * f;
        if (at + 4 > bytes.size()) {
            ADD_FAILURE() << file << " has no record " << r;
            return out;
        }
        std::uint32_t u = 0;
        for (int k = 3; k >= 0; --k) u = (u << 8) | static_cast<unsigned char>(bytes[at + k]);
        out[f] = static_cast<std::int32_t>(u);
    }
    return out;
}

}  // namespace edit_test
