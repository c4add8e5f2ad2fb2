#pragma once
// The games' binary racing-line files: a 32-bit record count, then 12-byte
// records of three little-endian two's-complement values.

#include <memory>
#include <string>
#include <string_view>

#include "data/mtrx.h"

// Decodes the first N records from the bytes of an LP file. Fields beyond
// the end of a short file are 0; the file's own count field is not read.
void decode_lp(std::string_view bytes, int N, MTRX& table);
// The bytes of an LP file of N records, the count field set to N.
std::string encode_lp(const MTRX& table, int N);
// The count field of an LP file, or -1 when it is shorter than four bytes.
long long lp_count_field(std::string_view bytes);

// The readers' progress bar for N records at (35, 430), then the strip from
// (20, 420) to (600, 450) cleared; leaves colour 7 and a solid black fill.
void progress_bar(int N);

// Reads an LP file (DOS path) into a new table, drawing the progress bar at
// (35, 430). A file that cannot be opened gives a zero table.
std::unique_ptr<MTRX> Inputing(const char* infil, int N);
// Replaces an LP file (DOS path) with N records of the table; false when the
// file could not be written, in which case the old file is unchanged.
bool Updating(const char* outfil, int N, const MTRX& datas);
