// The CSV export and its reader.
#include <string>

#include "data/export_lines.h"
#include "data/exports.h"
#include "data/value_text.h"

namespace {

using export_lines::at_line;

constexpr std::string_view HEAD = "record,speed_mph,coriolis,position_ft,speed_raw,coriolis_raw,position_raw";
// The names in HEAD's order, for error messages: quantity f is shown in column 1 + f and stored
// raw in column 4 + f.
constexpr const char* COLUMNS[7] = {"record", "speed_mph", "coriolis", "position_ft", "speed_raw", "coriolis_raw",
                                    "position_raw"};

}  // namespace

// Writes each quantity twice, as readable text and as the raw integer that read_csv_export stores.
// N must not exceed RECORDS, since the table is indexed without a check.
std::string format_csv(const MTRX& m, int N) {
    std::string out(HEAD);
    out += '\n';
    for (int i = 0; i < N; ++i) {
        out += std::to_string(i + 1);
        for (int f = 0; f < 3; ++f) {
            out += ',';
            out += exact_value_text(m[i][f], f);
        }
        for (int f = 0; f < 3; ++f) {
            out += ',';
            out += std::to_string(m[i][f]);
        }
        out += '\n';
    }
    return out;
}

// The table is handed over only when the whole text is accepted. On failure error is set and table
// stays unset, though records may already hold the number of lines read so far.
ExportReading read_csv_export(std::string_view text) {
    ExportReading r;
    text = export_lines::without_bom(text);
    std::string_view line;
    if (!export_lines::next_line(text, line) || line != HEAD) {
        r.error = "not a CSV export (its first line is not \"" + std::string(HEAD) + "\")";
        return r;
    }
    auto table = new_table();
    int line_number = 1;
    bool ended = false;  // an empty line: only empty lines may follow
    while (export_lines::next_line(text, line)) {
        ++line_number;
        if (line.empty()) {
            ended = true;
            continue;
        }
        if (ended) {
            r.error = at_line(line_number, "a record after an empty line");
            return r;
        }
        std::string_view fields[7];
        int count = 0;
        for (std::string_view rest = line;;) {
            const std::size_t comma = rest.find(',');
            // Only the first seven values are kept, but counting goes on, so a line with too many
            // is refused without writing past the array. A comma at the end counts as one more,
            // empty value.
            if (count < 7) fields[count] = rest.substr(0, comma);
            ++count;
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        if (count != 7) {
            r.error = at_line(line_number, "not 7 comma-separated values");
            return r;
        }
        const auto number = export_lines::whole(fields[0]);
        // Numbers must run 1, 2, 3 without gaps or repeats, so a lost or moved line is noticed.
        if (!number || *number != r.records + 1) {
            r.error = at_line(line_number, "record " + std::string(fields[0]) + " where record " +
                                               std::to_string(r.records + 1) + " belongs");
            return r;
        }
        // Tested before the table is indexed, so a record beyond its capacity is never written.
        if (r.records == RECORDS) {
            r.error = export_lines::count_problem(RECORDS + 1);
            return r;
        }
        auto& record = (*table)[static_cast<std::size_t>(r.records)];
        for (int f = 0; f < 3; ++f) {
            const auto shown = export_lines::decimal(fields[1 + f]);
            const auto raw = export_lines::whole(fields[4 + f]);
            if (!shown || !raw) {
                // When both values are bad, the readable column is named. For f = 1 that is
                // "coriolis", and "coriolis_raw" only when the readable one parsed.
                r.error = at_line(line_number, std::string(COLUMNS[shown ? 4 + f : 1 + f]) + " is not a number");
                return r;
            }
            // The readable value must convert back to exactly the raw one, so an edit to only one
            // of the two columns is reported instead of being silently dropped.
            if (CEIL(*shown / FACTOR[f]) != *raw) {
                r.error = at_line(line_number, std::string(COLUMNS[1 + f]) + " " + std::string(fields[1 + f]) +
                                                   " and " + COLUMNS[4 + f] + " " + std::string(fields[4 + f]) +
                                                   " disagree (" + exact_value_text(*raw, f) + ")");
                return r;
            }
            record[f] = *raw;
        }
        ++r.records;
    }
    // An empty message means that the count is acceptable, and only then is the table passed on.
    r.error = export_lines::count_problem(r.records);
    if (r.error.empty()) r.table = std::move(table);
    return r;
}
