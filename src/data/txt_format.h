#pragma once
// The program's readable form of one racing line: two head lines, a line
// per record in display units, and the lap statistics.

#include <memory>
#include <string>
#include <string_view>

#include "data/mtrx.h"

// The text of an export with '\n' line ends (CR LF is added on disk).
std::string format_txt(const MTRX& table, int N);
// Reads N record lines after the two head lines. Missing records stay 0.
void parse_txt(std::string_view text, int N, MTRX& table);

// Replaces the export file (DOS path); false when it could not be written.
bool Writing(const MTRX& m, const char* outfil, int N);
// Reads an export (DOS path) into a new table with the progress bar. A file
// that cannot be opened gives a zero table.
std::unique_ptr<MTRX> TXTInputing(const char* infil, int N);
