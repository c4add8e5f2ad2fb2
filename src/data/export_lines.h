#pragma once
// Pieces the export readers share: lines of text and numbers read whole.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/mtrx.h"

namespace export_lines {

// The next line without its end (LF or CR LF); false at the end of the text.
bool next_line(std::string_view& text, std::string_view& line);
// A byte-order mark at the start, as some editors write, is no part of the text.
std::string_view without_bom(std::string_view text);
// A decimal number that is the whole of `field`: an optional minus, digits,
// an optional point and digits, an optional exponent.
std::optional<double> decimal(std::string_view field);
// A whole number that is the whole of `field`, within the 32-bit range.
std::optional<std::int32_t> whole(std::string_view field);
// "holds 5 records; an LP file takes 10 to 2420", or empty for 10 to 2420.
std::string count_problem(long long records);
// "line 12: " + what.
std::string at_line(int line, const std::string& what);

}  // namespace export_lines
