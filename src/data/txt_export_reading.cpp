// The TXT export read strictly, line by line, for the command-line import;
// the editor keeps its own lenient reader (parse_txt).
#include <string>

#include "data/export_lines.h"
#include "data/exports.h"

namespace {

using export_lines::at_line;

constexpr std::string_view HEAD = "No., Speed[mph], Coriolis[?], Position [ft]";
constexpr const char* CUT_IN_FOOTER = "ends inside its footer; not a whole export.";

bool blank(char c) { return c == ' ' || c == '\t'; }

// What is left of a line; each method removes from the front what it has read.
struct Cursor {
    std::string_view rest;
    void skip_blanks() {
        while (!rest.empty() && blank(rest.front())) rest.remove_prefix(1);
    }
    // The characters up to (not including) the first of `stops`, blanks
    // around them dropped.
    std::string_view until(std::string_view stops) {
        skip_blanks();
        std::size_t end = rest.find_first_of(stops);
        // The stop itself stays in `rest`, so the caller has to take() it; without a stop the
        // field runs to the end of the line.
        if (end == std::string_view::npos) end = rest.size();
        std::string_view field = rest.substr(0, end);
        while (!field.empty() && blank(field.back())) field.remove_suffix(1);
        rest.remove_prefix(end);
        return field;
    }
    bool take(char c) {
        skip_blanks();
        if (rest.empty() || rest.front() != c) return false;
        rest.remove_prefix(1);
        return true;
    }
};

// A record line: "%4d.  %6.2lf,  %4.2lf,  %5.1lf," as the export writes
// it, with any blanks between its parts; the last comma may be left out.
bool record_line(std::string_view line, int& number, std::array<std::int32_t, 3>& record) {
    Cursor c{line};
    const auto n = export_lines::whole(c.until("."));
    // The blank after the point tells a record number from a value: "12.  170.00" passes, "170.00,
    // ..." without a number is refused.
    if (!n || !c.take('.') || c.rest.empty() || !blank(c.rest.front())) return false;
    number = *n;
    for (int f = 0; f < 3; ++f) {
        const auto v = export_lines::decimal(c.until(","));
        if (!v) return false;
        // The same conversion as in parse_txt, so both readers get the same raw value from the
        // same number.
        record[f] = CEIL(*v / FACTOR[f]);
        // take() runs before the test of `f`, so a last comma is removed where there is one and
        // not missed where there is none.
        if (!c.take(',') && f < 2) return false;
    }
    c.skip_blanks();
    return c.rest.empty();
}

// A footer line: `label`, blanks, a number, blanks, `unit`.
bool footer_line(std::string_view line, std::string_view label, std::string_view unit) {
    if (line.substr(0, label.size()) != label) return false;
    Cursor c{line.substr(label.size())};
    std::string_view number = c.until(" \t");
    c.skip_blanks();
    // The number must be readable but is not kept or compared with the records. `unit` must end
    // the line, so blanks after it are refused.
    return export_lines::decimal(number).has_value() && c.rest == unit;
}

}  // namespace

ExportReading read_txt_export(std::string_view text) {
    ExportReading r;
    text = export_lines::without_bom(text);
    std::string_view head, empty;
    if (!export_lines::next_line(text, head) || head != HEAD || !export_lines::next_line(text, empty) ||
        !empty.empty()) {
        r.error = "not a TXT export (it does not begin with the export's two head lines)";
        return r;
    }
    // A file cut off while it was written or copied ends inside a line.
    const bool cut = !text.empty() && text.back() != '\n';
    auto table = new_table();
    int line_number = 2;
    std::string_view line;
    bool more = export_lines::next_line(text, line);
    for (; more; more = export_lines::next_line(text, line)) {
        ++line_number;
        if (cut && text.empty()) {
            r.error = line.empty() ? std::string(CUT_IN_FOOTER)
                                   : "ends inside record " + std::to_string(r.records + 1) + "; not a whole export.";
            return r;
        }
        if (line.empty()) break;
        int number = 0;
        std::array<std::int32_t, 3> record{};
        if (!record_line(line, number, record)) {
            r.error = at_line(line_number, "not a record line");
            return r;
        }
        if (number != r.records + 1) {
            r.error = at_line(line_number, "record " + std::to_string(number) + " where record " +
                                               std::to_string(r.records + 1) + " belongs");
            return r;
        }
        if (r.records == RECORDS) {
            r.error = export_lines::count_problem(RECORDS + 1);
            return r;
        }
        (*table)[static_cast<std::size_t>(r.records++)] = record;
    }
    // After the records: nothing, or the empty line and the statistics.
    static constexpr std::string_view LABELS[3][2] = {
        {"LapTime: ~", "sec."}, {"Avg.Spd: ~", "mph."}, {"TopSpeed: ", "mph."}};
    int footer_lines = 0;
    if (more) {
        for (const auto& [label, unit] : LABELS) {
            if (!export_lines::next_line(text, line)) break;
            ++line_number;
            if (cut && text.empty()) {
                r.error = CUT_IN_FOOTER;
                return r;
            }
            ++footer_lines;
            if (!footer_line(line, label, unit)) {
                r.error = at_line(line_number, "neither a record line nor the export's footer");
                return r;
            }
        }
        while (export_lines::next_line(text, line)) {
            ++line_number;
            if (!line.empty()) {
                r.error = at_line(line_number, "text after the export's footer");
                return r;
            }
        }
    }
    r.error = export_lines::count_problem(r.records);
    if (!r.error.empty()) return r;
    // Hand-edited exports may drop the footer, but so does a file cut at a line's end.
    if (footer_lines < 3) r.warnings.push_back(NO_FOOTER);
    r.table = std::move(table);
    return r;
}
