/*
 * Settles which game is served and which track is opened. The game follows from the executable in
 * the game directory or, failing that, from a key pressed at a question; it then selects the table
 * of rows that the menu, its letters and the lookup by directory name share. A row from the table
 * goes through track_of, which adjusts the bounds for the game, while a typed name becomes a track
 * with bounds 0, 0. ESC at either menu ends the program, but ESC in the typed entry only leads
 * back to the track menu.
 */
#include "flow/game_choice.h"

#include <optional>
#include <span>
#include <string>

#include "data/games.h"
#include "data/mtrx.h"
#include "display/layout.h"
#include "display/signals.h"
#include "files/game_detection.h"
#include "flow/dialogue.h"
#include "platform/console.h"
#include "platform/dosfile.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/program_exit.h"

namespace {

// Closes the graphics screen before printing, so that the lines go to the console. It never
// returns, so the key loops need no exit of their own after calling it.
[[noreturn]] void end_session() {
    dos::closegraph();
    dos::cprintf("This session was not a big one.\n");
    dos::cprintf("See you next time...\n\n");
    dos::exit_program(1);
}

// MAX stands before MIN, and the tables fill the fields by position, so swapping the two here
// would silently swap every pair of bounds.
struct Row {
    const char* trk;
    const char* trkid;
    int MAX, MIN;
};

// The order of the rows assigns the menu letters: these 16 take "a" to "p", which leaves "q" for
// the typed entry. A table can hold 25 rows at most before that key passes "z".
constexpr Row INDYCAR_TRACKS[] = {
    {"Australia", "austral", 50, -55},      {"Cleveland", "clevland", 125, -200},
    {"Detroit", "detroit", 45, -55},        {"Elkhart Lake", "elkhart", 45, -45},
    {"Indianapolis", "indy", 0, 0},         {"Laguna Seca", "laguna", 50, -55},
    {"Long Beach", "longbch", 145, 5},      {"Michigan", "michigan", 60, -90},
    {"Mid Ohio", "midohio", 45, -60},       {"Milwaukee", "mlwaukee", 40, -120},
    {"Nazareth", "nazareth", 65, -65},      {"New England", "nwenglnd", 100, -80},
    {"Phoenix", "phoenix", 60, -95},        {"Portland", "portland", 35, -50},
    {"Toronto", "toronto", 55, -60},        {"Vancouver", "vancouvr", 90, -20},
};

constexpr Row NASCAR_TRACKS[] = {
    {"Atlanta", "atlanta", 0, 0},           {"Bristol", "bristol", 0, 0},
    {"Charlotte", "chrltte", 0, 0},         {"Darlington", "darlingt", 0, 0},
    {"Daytona", "daytona", 0, 0},           {"Dover Downs", "dover", 0, 0},
    {"Indianapolis", "indy", 0, 0},         {"Michigan", "michigan", 0, 0},
    {"Martinsville", "mrtnsvil", 0, 0},     {"New England", "nwenglnd", 0, 0},
    {"Phoenix", "phoenix", 25, -100},       {"Pocono", "pocono", 50, -100},
    {"Richmond", "richmond", 75, -75},      {"Rockingham", "rocking", 0, 0},
    {"Sears Point", "searspt", 40, -65},    {"Talladega", "taladega", 0, 0},
    {"Watkins Glen", "watglen", 100, 10},   {"Wilkesboro", "wilkes", 50, -60},
};

// The two NASCAR rows whose bounds differ in NASCAR Racing 2.
Row nascar2_bounds(Row row) {
    // Compared as std::string, because == on two char pointers would compare addresses. The row is
    // a copy, so the shared table keeps its NASCAR Racing values: Phoenix goes from 25, -100 to
    // 45, -70 in the copy alone.
    if (std::string(row.trkid) == "phoenix") {
        row.MAX = 45;
        row.MIN = -70;
    } else if (std::string(row.trkid) == "watglen") {
        row.MAX = 120;
    }
    return row;
}

// Both NASCAR games get the same table, so its bounds are not final for NASCAR Racing 2 until
// track_of has adjusted them.
std::span<const Row> rows_of(GameCode type) {
    if (type == GameCode::INDYCAR2) return INDYCAR_TRACKS;
    return NASCAR_TRACKS;
}

// The menu's entries four to a line, each "k: name" in a column of 17
// characters, and "other..." after the tracks.
void draw_menu(GameCode type) {
    constexpr int PER_LINE = 4, COLUMN = 17;
    strip_style();
    bar(Dialogue::strip);
    outtextxy(Dialogue::row(0), "Choose a track to edit...");
    const std::span<const Row> rows = rows_of(type);
    std::string line;
    // Runs one step past the last row, and that extra step is "other...". With 18 rows it is k =
    // 18, letter "s", third on the fifth line.
    for (std::size_t k = 0; k <= rows.size(); ++k) {
        // Pads to the start of the entry's column, 34 characters for the third. An entry longer
        // than its column would be cut here by the next one.
        if (k % PER_LINE != 0) line.resize(COLUMN * (k % PER_LINE), ' ');
        line += static_cast<char>('a' + k);
        line += ": ";
        line += k < rows.size() ? rows[k].trk : "other...";
        if (k % PER_LINE == PER_LINE - 1 || k == rows.size()) {
            outtextxy(Dialogue::choice(static_cast<int>(k / PER_LINE)), line.c_str());
            line.clear();
        }
    }
}

Track track_of(GameCode type, Row row) {
    if (type == GameCode::NASCAR2) row = nascar2_bounds(row);
    return Track{row.trk, row.trkid, row.MAX, row.MIN};
}

// A key that would lead the directory change out of "tracks".
bool leads_elsewhere(int c) { return c == '\\' || c == '/' || c == ':'; }

// The typed directory name, at most `limit` characters; nothing on ESC.
std::optional<std::string> typed_entry(int limit) {
    strip_style();
    bar(Dialogue::strip_from(1));
    outtextxy(Dialogue::typed_name_prompt, "Type the track directory's name here, please:");
    std::string name;
    // Reaching the limit ends the entry without ENTER.
    while (static_cast<int>(name.size()) < limit) {
        const int c = dos::getch();
        const int k = static_cast<int>(name.size());
        if (c == dos::KEY_ENTER) break;
        if (c == dos::KEY_ESC) return std::nullopt;
        if (c == dos::KEY_BACKSPACE) {
            if (k > 0) {
                name.pop_back();
                // k was taken before the pop, so k - 1 is the cell of the character just removed:
                // for "abc", k is 3 and cell 2 is cleared.
                bar(Dialogue::typed_name_cell(k - 1));
            }
            continue;
        }
        if (c == 0) {
            // A key without a character: its scan code is no part of a name either.
            dos::getch();
            // The second read above takes the scan code out of the way; left there, the next turn
            // would add it to the name as a character.
            refusal_signal();
            continue;
        }
        if (leads_elsewhere(c)) {
            refusal_signal();
            continue;
        }
        const char cell[2] = {static_cast<char>(c), 0};
        outtextxy(cell_right(Dialogue::typed_name, k), cell);
        name.push_back(static_cast<char>(c));
    }
    return name;
}

}  // namespace

std::optional<GameCode> game_of(const Directories& dirs) {
    if (dirs.game.empty()) return std::nullopt;
    return files::game_in_directory(dirs.game);
}

GameCode identify_game(const Directories& dirs) {
    if (const std::optional<GameCode> type = game_of(dirs)) return *type;

    // Started elsewhere, or unzipped a folder too deep: where it looked tells why.
    const std::string where = dirs.game.empty() ? "the folder above " + dirs.program + ", which cannot be entered"
                                                : dirs.game + " (the folder above its own)";
    dos::cprintf("Tarvik looks for %s, %s or %s in %s.\n", GAME_EXECUTABLES[0], GAME_EXECUTABLES[1],
                 GAME_EXECUTABLES[2], where.c_str());
    strip_style();
    bar(Dialogue::strip);
    outtextxy(Dialogue::row(0), "I cannot identify the game. Choose one, please...");
    outtextxy(Dialogue::choice(0), "a: IndyCar Racing II");
    outtextxy(Dialogue::choice(1), "b: NASCAR Racing");
    outtextxy(Dialogue::choice(2), "c: NASCAR Racing 2");
    for (;;) {
        const int c = dos::getch();
        // The letters follow the order of the game codes, so "b" gives 1.
        if (c >= 'a' && c <= 'c') return game_of_code(c - 'a');
        if (c == dos::KEY_ESC) end_session();
        refusal_signal();
    }
}

Track choose_track(GameCode type) {
    const std::span<const Row> rows = rows_of(type);
    const int count = static_cast<int>(rows.size());
    const int typed_key = 'a' + count;  // "q" or "s"

    draw_menu(type);
    for (;;) {
        const int c = dos::getch();
        if (c == dos::KEY_ESC) end_session();
        // The range check keeps the index inside the table; the letter drawn for row k leads back
        // to row k.
        if (c >= 'a' && c < 'a' + count) return track_of(type, rows[c - 'a']);
        if (c == typed_key) {
            if (auto name = typed_entry(typed_name_limit(type))) return Track{*name, *name, 0, 0};
            draw_menu(type);  // ESC in the typed entry: back to the menu
            continue;
        }
        refusal_signal();
    }
}

Track track_named(GameCode type, const std::string& trkid) {
    // Goes through track_of like a menu choice, so a track named directly gets the same bounds as
    // one picked by letter.
    for (const Row& row : rows_of(type))
        if (dos::same_name(row.trkid, trkid)) return track_of(type, row);
    return Track{trkid, trkid, 0, 0};
}

int typed_name_limit(GameCode type) { return type == GameCode::INDYCAR2 ? 8 : 9; }
