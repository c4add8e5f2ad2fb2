// Placeholder: the data module replaces this.
#include "data/mtrx.h"
#include <cmath>
std::unique_ptr<MTRX> new_table() { return std::make_unique<MTRX>(); }
const std::array<const char*, 11> filenames = {"", "maxpanic.lp", "maxrace.lp", "minpanic.lp", "minrace.lp", "pace.lp", "pass1.lp", "pass2.lp", "pit.lp", "race.lp", "spot1.lp"};
const std::array<const char*, 11> filenames2 = {"", "maxpanic.txt", "maxrace.txt", "minpanic.txt", "minrace.txt", "pace.txt", "pass1.txt", "pass2.txt", "pit.txt", "race.txt", "spot1.txt"};
const std::array<const char*, 11> slotnames = {"", "maxpanic", "maxrace", "minpanic", "minrace", "pace", "pass1", "pass2", "pit", "race", "spot1"};
std::int32_t CEIL(double n) { return static_cast<std::int32_t>(std::floor(n + 0.5)); }
void Gcvt(double, char* T) { T[0] = '0'; T[1] = 0; }
