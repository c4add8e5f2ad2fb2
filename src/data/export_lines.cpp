/*
 * Cuts export text into lines and reads numbers that must fill their whole field. A reader drops a
 * byte-order mark with without_bom, then calls next_line repeatedly; it shortens the caller's view
 * in place, so the view itself is the position. Failures come back as nullopt, or as message text
 * built by count_problem and at_line.
 */
#include "data/export_lines.h"

#include <charconv>

#include "data/std_fallbacks.h"

namespace export_lines {

bool next_line(std::string_view& text, std::string_view& line) {
    if (text.empty()) return false;
    const std::size_t end = text.find('\n');
    line = text.substr(0, end);
    // An end at the very end of the text gives no extra empty line: "a\n" yields "a" and then
    // false.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
}

std::string_view without_bom(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

namespace {
bool digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::optional<double> decimal(std::string_view field) {
    std::size_t k = 0;
    if (k < field.size() && field[k] == '-') ++k;
    // Digits or a point first: from_chars would also take "inf" and "nan".
    if (k >= field.size() || !(digit(field[k]) || field[k] == '.')) return std::nullopt;
    double v = 0;
    const auto [end, ec] = compat::from_chars(field.data(), field.data() + field.size(), v);
    // from_chars stops at the first character it can't use, so success alone would let "12x"
    // through as 12.
    if (ec != std::errc{} || end != field.data() + field.size()) return std::nullopt;
    return v;
}

std::optional<std::int32_t> whole(std::string_view field) {
    std::int32_t v = 0;
    if (field.empty() || !(digit(field[0]) || (field[0] == '-' && field.size() > 1 && digit(field[1]))))
        return std::nullopt;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    // Comparing the end refuses "7.5", where the conversion stops at the point.
    if (ec != std::errc{} || end != field.data() + field.size()) return std::nullopt;
    return v;
}

std::string count_problem(long long records) {
    if (records >= MIN_RECORDS && records <= RECORDS) return "";
    const std::string held = records > RECORDS ? "more than 2420 records"
                             : records == 1    ? "1 record"
                                               : std::to_string(records) + " records";
    return "holds " + held + "; an LP file takes 10 to 2420";
}

std::string at_line(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

}  // namespace export_lines
