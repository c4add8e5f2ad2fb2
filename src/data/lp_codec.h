#pragma once
// The games' binary racing-line files: a 32-bit record count, then 12-byte
// records of three little-endian two's-complement values.

#include <string>
#include <string_view>

#include "data/mtrx.h"

// Decodes the first N records from the bytes of an LP file. Fields beyond
// the end of a short file are 0; the file's own count field is not read.
void decode_lp(std::string_view bytes, int N, MTRX& table);
// The bytes of an LP file of N records, the count field set to N.
std::string encode_lp(const MTRX& table, int N);
// The length of an LP file of N records (N clamped to 0 .. RECORDS).
std::size_t lp_file_size(int N);
// The count field of an LP file, or -1 when it is shorter than four bytes.
long long lp_count_field(std::string_view bytes);
// A count field as the signed 32-bit number it is written as, for what is
// shown: -1, not 4294967295.
long long signed_count(long long count_field);
