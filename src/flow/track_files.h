#pragma once
// A track's racing-line files on disk (DOS paths from the current
// directory): the LP files and their TXT exports, read with the progress bar
// and replaced safely.

#include <memory>

#include "data/mtrx.h"

// Reads the first N records of an LP file into a new table, drawing the
// progress bar. A file that cannot be opened gives a zero table.
std::unique_ptr<MTRX> read_lp_file(const char* path, int N);
// Replaces an LP file with N records of the table; false when it could not
// be written, in which case the old file is unchanged.
bool write_lp_file(const char* path, const MTRX& table, int N);

// Reads an export into a new table, drawing the progress bar. A file that
// cannot be opened gives a zero table.
std::unique_ptr<MTRX> read_txt_file(const char* path, int N);
// Replaces an export with the table's N records; false when it could not be
// written, in which case the old file is unchanged.
bool write_txt_file(const char* path, const MTRX& table, int N);
