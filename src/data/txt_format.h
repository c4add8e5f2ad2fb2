#pragma once
// The program's readable form of one racing line: two head lines, a line
// per record in display units, and the lap statistics.

#include <string>
#include <string_view>
#include <vector>

#include "data/mtrx.h"

// The text of an export with '\n' line ends (CR LF is added on disk).
std::string format_txt(const MTRX& table, int N);
// The same text with CR LF line ends, as it lies on disk.
std::string to_crlf(std::string_view text);
// Reads N record lines after the two head lines, each by its three
// comma-separated values (LF or CR LF ends). Missing records are 0.
void parse_txt(std::string_view text, int N, MTRX& table);
// The record lines after the two head lines, up to the first empty line.
int txt_record_lines(std::string_view text);
// What reading an export named `name` (as parse_txt reads it) met that the
// user should know, for the message line: record numbers that do not run
// 1, 2, ... ("race.txt: record 50 missing, 50 after it moved up.", "...
// record 50 twice, 49 after it moved down.": the first such place only) and
// lines that run out before N ("race.txt: 99 of 100 records; the rest reads
// as 0."). The values read are parse_txt's all the same.
std::vector<std::string> txt_reading_notices(std::string_view name, std::string_view text, int N);
