#include "data/txt_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data/export_lines.h"
#include "data/lap_stats.h"
#include "data/std_fallbacks.h"

namespace {

int clamp_count(int N) { return std::clamp(N, 0, RECORDS); }

// One footer line; a statistic can be long (a lap of almost no time gives a
// huge average), so the text is sized first.
void append(std::string& out, const char* format, double value) {
    const int n = std::snprintf(nullptr, 0, format, value);
    if (n <= 0) return;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(n) + 1);
    std::snprintf(out.data() + at, static_cast<std::size_t>(n) + 1, format, value);
    out.resize(at + static_cast<std::size_t>(n));
}

// Appends a float as printf's "%*.*lf" writes it, for 1 or 2 decimals: the
// float times 10 or 100 is exact in double, so rounding that to a whole
// number (ties to even, as printf rounds an exact half) gives printf's digits.
void append_fixed(std::string& out, float value, int decimals, int width) {
    const double scaled = std::nearbyint(std::fabs(static_cast<double>(value)) * (decimals == 2 ? 100.0 : 10.0));
    auto n = static_cast<std::uint64_t>(scaled);
    char digits[24];
    int len = 0;
    do {
        digits[len++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0 || len <= decimals);
    const bool minus = std::signbit(value);
    for (int pad = width - (len + 1 + (minus ? 1 : 0)); pad > 0; --pad) out += ' ';
    if (minus) out += '-';
    for (int k = len - 1; k >= decimals; --k) out += digits[k];
    out += '.';
    for (int k = decimals - 1; k >= 0; --k) out += digits[k];
}

// "%4d." for a record number of 0 to 9999.
void append_number(std::string& out, int n) {
    char text[5] = {' ', ' ', ' ', ' ', '.'};
    int at = 3;
    do {
        text[at--] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0 && at >= 0);
    out.append(text, 5);
}

bool blank(char c) { return c == ' ' || c == '\t'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// The number at the start of a field, leading white space skipped, as atof
// reads it; 0 when there is none.
double number(std::string_view field) {
    const char* p = field.data();
    const char* end = p + field.size();
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
    const char* text = p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
        if (p < end && (*p == '+' || *p == '-')) return 0;
    }
    double v = 0;
    const auto [stop, ec] = compat::from_chars(p, end, v);
    if (ec != std::errc{} || (stop < end && (*stop == 'x' || *stop == 'X'))) {
        // Hexadecimal, out of range or nothing: strtod's own answer, sign
        // included, so "- 5" reads as 0 as atof reads it.
        return std::strtod(std::string(text, end).c_str(), nullptr);
    }
    return negative ? -v : v;
}

// The record number and its point ("  12.  "), when the field begins with one.
std::string_view skip_record_number(std::string_view field) {
    std::size_t k = 0;
    while (k < field.size() && blank(field[k])) ++k;
    const std::size_t digits = k;
    while (k < field.size() && digit(field[k])) ++k;
    if (k == digits || k >= field.size() || field[k] != '.') return field;
    if (k + 1 < field.size() && !blank(field[k + 1])) return field;  // "170.00": a value, not a number
    return field.substr(k + 1);
}

// Reads one record line by its three comma-separated values, whatever
// their widths.
void parse_record(std::string_view line, std::array<std::int32_t, 3>& record) {
    // The export's layout, blanks in columns 6 and 7 (or a point in 5 and a
    // blank in 6): the first five columns are the record number whatever
    // they hold ("  -1.", "   1,"), as the fixed columns skip them.
    const bool columns = line.size() > 5 && blank(line[5]) && (line[4] == '.' || (line.size() > 6 && blank(line[6])));
    std::string_view rest = columns ? line.substr(5) : line;
    for (int f = 0; f < 3; ++f) {
        const std::size_t comma = rest.find(',');
        std::string_view field = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        if (f == 0 && !columns) field = skip_record_number(field);
        record[f] = CEIL(number(field) / FACTOR[f]);
    }
}

}  // namespace

std::string format_txt(const MTRX& table, int N) {
    N = clamp_count(N);
    std::string out;
    out.reserve(64 + 40 * static_cast<std::size_t>(N));
    out += "No., Speed[mph], Coriolis[?], Position [ft]\n\n";
    // Each line as "%4d.  %6.2lf,  %4.2lf,  %5.1lf,\n" writes it.
    for (int i = 0; i < N; ++i) {
        append_number(out, i + 1);
        out += "  ";
        append_fixed(out, to_single(table[i][SPEED], SPEED_FACTOR), 2, 6);
        out += ",  ";
        append_fixed(out, to_single(table[i][CORIOLIS], CORIOLIS_FACTOR), 2, 4);
        out += ",  ";
        append_fixed(out, to_single(table[i][POSITION], POSITION_FACTOR), 1, 5);
        out += ",\n";
    }
    const ExportStats s = export_stats(table, N);
    append(out, "\nLapTime: ~%6.3lf sec.\n", static_cast<double>(s.lap));
    append(out, "Avg.Spd: ~%6.3lf mph.\n", s.average);
    append(out, "TopSpeed: %6.3lf mph.\n", static_cast<double>(s.top));
    return out;
}

std::string to_crlf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

void parse_txt(std::string_view text, int N, MTRX& table) {
    N = clamp_count(N);
    std::string_view line;
    for (int head = 0; head < 2; ++head)
        if (!export_lines::next_line(text, line)) text = {};
    int i = 0;
    for (; i < N && export_lines::next_line(text, line); ++i) parse_record(line, table[i]);
    // A file that ends early leaves its missing records 0.
    for (; i < N; ++i) table[i] = {0, 0, 0};
}

int txt_record_lines(std::string_view text) {
    std::string_view line;
    for (int head = 0; head < 2; ++head)
        if (!export_lines::next_line(text, line)) return 0;
    int n = 0;
    while (export_lines::next_line(text, line) && !line.empty()) ++n;
    return n;
}

namespace {

// The record number at the start of a record line ("  12.  "), or -1.
long long leading_record_number(std::string_view line) {
    std::size_t k = 0;
    while (k < line.size() && blank(line[k])) ++k;
    long long n = 0;
    const std::size_t digits = k;
    for (; k < line.size() && digit(line[k]) && k - digits < 9; ++k) n = n * 10 + (line[k] - '0');
    return k > digits && k < line.size() && line[k] == '.' ? n : -1;
}

}  // namespace

std::vector<std::string> txt_reading_notices(std::string_view name, std::string_view text, int N) {
    N = clamp_count(N);
    std::vector<std::string> notices;
    const std::string who(name);
    const int held = txt_record_lines(text);
    const int read = std::min(held, N);  // the lines parse_txt takes as records
    std::string_view line;
    for (int head = 0; head < 2; ++head) export_lines::next_line(text, line);
    for (int i = 0; i < read && export_lines::next_line(text, line); ++i) {
        const long long number = leading_record_number(line);
        if (number < 0 || number == i + 1) continue;
        if (number > i + 1)
            notices.push_back(who + ": record " + std::to_string(i + 1) + " missing, " + std::to_string(read - i) +
                              " after it moved up.");
        else
            notices.push_back(who + ": record " + std::to_string(number) + " twice, " +
                              std::to_string(read - i - 1) + " after it moved down.");
        break;
    }
    if (held < N)
        notices.push_back(who + ": " + std::to_string(held) + " of " + std::to_string(N) +
                          " records; the rest reads as 0.");
    return notices;
}
