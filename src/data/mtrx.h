#pragma once
// Racing-line tables, the file slots of a track, the unit factors, and the
// two numeric routines every part of the program uses.

#include <array>
#include <cstdint>
#include <memory>

// One racing line: 2420 records of speed (field 0), coriolis (1) and
// position (2), raw values as the LP files store them. Only the first N
// records are used; the rest stay zero.
constexpr int RECORDS = 2420;
constexpr int MIN_RECORDS = 10;
using MTRX = std::array<std::array<std::int32_t, 3>, RECORDS>;

constexpr int SPEED = 0;
constexpr int CORIOLIS = 1;
constexpr int POSITION = 2;
// Each field's name in reports: "speed", "coriolis", "position".
constexpr std::array<const char*, 3> QUANTITY = {"speed", "coriolis", "position"};

// Display value = raw value x factor.
constexpr double SPEED_FACTOR = 0.0017;      // mph
constexpr double CORIOLIS_FACTOR = 0.001;
constexpr double POSITION_FACTOR = 0.00017;  // feet
constexpr std::array<double, 3> FACTOR = {SPEED_FACTOR, CORIOLIS_FACTOR, POSITION_FACTOR};

// A display value rounded once to single precision: raw x factor as the
// exact product would round, not rounded to double first.
float to_single(std::int32_t raw, double factor);

// A new zero-filled table.
std::unique_ptr<MTRX> new_table();

// The tables of a track by slot number 1 to 10; index 0 is unused.
using Tables = std::array<std::unique_ptr<MTRX>, 11>;
// A copy of each table; a slot stays empty where t has none or where there
// is no memory for it.
Tables copy_of(const Tables& t);

// The slot of race.lp, the file the editor starts on and the lap animation
// takes the road from.
constexpr int RACE_SLOT = 9;

// File slots 1 to 10 (index 0 unused): LP names, TXT names, panel names.
extern const std::array<const char*, 11> filenames;   // "maxpanic.lp" ...
extern const std::array<const char*, 11> filenames2;  // "maxpanic.txt" ...
extern const std::array<const char*, 11> slotnames;   // "maxpanic" ...

// The game (type, once a bare int), by the codes its files and screens use:
// the journal's game byte, the order of GAME_EXECUTABLES and of the editor's
// game names.
enum class GameCode { INDYCAR2 = 0, NASCAR1 = 1, NASCAR2 = 2 };
constexpr int code_of(GameCode game) { return static_cast<int>(game); }
constexpr GameCode game_of_code(int code) { return static_cast<GameCode>(code); }
inline int files_of_game(GameCode type) { return type == GameCode::NASCAR2 ? 10 : 9; }

// Rounds to nearest, exact halves toward plus infinity. Results beyond the
// 32-bit range saturate at -2147483648 or 2147483647.
std::int32_t CEIL(double n);

// Writes n rounded to two decimals into T (at least 13 characters) as gcvt
// writes it with six digits: "3.14", "170", "1.23457e+06".
void Gcvt(double n, char* T);
