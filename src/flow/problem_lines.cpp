/*
 * Splits the console text line by line and keeps, each ended by a newline, those that are neither
 * blank nor an exact match for a listed farewell.
 */
#include "flow/problem_lines.h"

namespace {

constexpr std::string_view FAREWELLS[] = {
    "See you soon...",
    "See you next time...",
    "This session was not a big one.",
    "I am sorry. You should do it for working with me.",
};

bool is_farewell(std::string_view line) {
    for (std::string_view farewell : FAREWELLS)
        if (line == farewell) return true;
    return false;
}

}  // namespace

std::string problem_lines(std::string_view console_text) {
    std::string problems;
    while (!console_text.empty()) {
        const std::size_t end = console_text.find('\n');
        std::string_view line = console_text.substr(0, end);
        // A last line without a newline needs its own case: npos + 1 wraps to 0, so nothing would
        // be removed and the loop never end.
        console_text.remove_prefix(end == std::string_view::npos ? console_text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || is_farewell(line)) continue;
        problems += line;
        problems += '\n';
    }
    return problems;
}
