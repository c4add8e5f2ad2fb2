// The CSV export and its reader.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/export_lines.h"
#include "data/exports.h"
#include "data/value_text.h"

namespace {

using export_lines::at_line;

// The reader looks columns up by the names in COLUMNS, so a name changed here has to change there
// too.
constexpr std::string_view HEAD = "record,speed_mph,coriolis,position_ft,speed_raw,coriolis_raw,position_raw";
// Quantity f has its display column at 1 + f and its raw column at 4 + f.
constexpr const char* COLUMNS[7] = {"record", "speed_mph", "coriolis", "position_ft", "speed_raw", "coriolis_raw",
                                    "position_raw"};

}  // namespace

// Writes every quantity twice, as a display value and as the raw number, so that read_csv_export
// can restore the raw value exactly. Records are numbered from 1; with N 0 the head line stands
// alone.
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

namespace {

// The fields of a CSV line, each without its blanks and quotes ("" inside
// quotes is one quote), as spreadsheets write them.
std::vector<std::string> csv_fields(std::string_view line) {
    // Starting with one field makes an empty line one empty field, and a comma at the end adds
    // another.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"') fields.back() += c;
            else if (i + 1 < line.size() && line[i + 1] == '"') fields.back() += line[++i];
            else quoted = false;
        } else if (c == '"') {
            // Inside quotes commas and blanks belong to the field. A quote left open takes in the
            // rest of the line.
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c != ' ' && c != '\t') {
            fields.back() += c;
        }
    }
    return fields;
}

// A display value written with a number of decimals: digits / 10^decimals.
struct ShownDecimal {
    std::int64_t digits = 0;
    int decimals = 0;
};
// The display value's digits, exact, trailing zeros after the point
// dropped; none for more digits than fit.
std::optional<ShownDecimal> shown_decimal(std::string_view text) {
    // "12.50" becomes digits 125 with 1 decimal; "1.5e3" becomes 1500 with none.
    ShownDecimal d;
    bool negative = false, point = false;
    std::size_t k = 0;
    if (k < text.size() && (text[k] == '-' || text[k] == '+')) negative = text[k++] == '-';
    int significant = 0;
    for (; k < text.size() && text[k] != 'e' && text[k] != 'E'; ++k) {
        if (text[k] == '.') {
            point = true;
            continue;
        }
        if (text[k] < '0' || text[k] > '9') return std::nullopt;
        // The first nonzero digit is not counted, so 18 digits pass and leading zeros are free.
        // That keeps the sum below within 64 bits.
        if (d.digits != 0 && ++significant > 17) return std::nullopt;
        d.digits = d.digits * 10 + (text[k] - '0');
        if (point) ++d.decimals;
    }
    if (k < text.size()) {
        const auto exponent = export_lines::whole(text.substr(k + 1));
        if (!exponent || *exponent < -30 || *exponent > 10) return std::nullopt;
        // The exponent moves the point: 1.5e3 goes from 1 decimal to -2, and the next loop turns
        // the -2 into two zeros.
        d.decimals -= *exponent;
    }
    for (; d.decimals < 0; ++d.decimals) {
        if (d.digits > INT64_MAX / 10) return std::nullopt;
        d.digits *= 10;
    }
    for (; d.decimals > 0 && d.digits % 10 == 0; --d.decimals) d.digits /= 10;
    if (negative) d.digits = -d.digits;
    return d;
}

// raw x factor is raw x RAW_MULTIPLIER / 10^RAW_DECIMALS exactly.
constexpr std::int64_t RAW_MULTIPLIER[3] = {17, 1, 17};
// The product raw * RAW_MULTIPLIER is a whole number, so the comparison with a display value needs
// no floating point.
constexpr int RAW_DECIMALS[3] = {4, 3, 5};

// Called with n from 0 to 5, the largest of RAW_DECIMALS; 0 gives 1.
std::int64_t power_of_ten(int n) {
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// Whether the display value is the raw value rounded to the display's own
// decimals (a half either way, as spreadsheets round halves differently).
bool display_agrees(const ShownDecimal& shown, std::int32_t raw, int f) {
    if (shown.decimals > RAW_DECIMALS[f]) return false;  // finer than any raw value
    const int scale = RAW_DECIMALS[f] - shown.decimals;
    // Raw speed 100001 is exactly 1700017 ten-thousandths of a mph. A shown 170 is 17 away, within
    // half its unit of 10000, and agrees; a shown 170.5 is 4983 away with a unit of 1000 and does
    // not.
    const std::int64_t exact = static_cast<std::int64_t>(raw) * RAW_MULTIPLIER[f];
    const std::int64_t unit = power_of_ten(scale);
    if (shown.digits > INT64_MAX / unit || shown.digits < -INT64_MAX / unit) return false;
    const std::int64_t difference = exact - shown.digits * unit;
    return 2 * (difference < 0 ? -difference : difference) <= unit;
}

// The columns of a CSV export's head line: the record's, and each
// quantity's display and raw columns (either may be gone).
struct CsvColumns {
    // Lines must have this many fields, which keeps the column indexes below valid for them.
    int count = 0;
    // An index of -1 means that the head line lacks the column.
    int record = -1;
    int shown[3] = {-1, -1, -1};
    int raw[3] = {-1, -1, -1};
};

// Columns are matched by name, so quantities may be reordered or dropped and foreign columns
// added. Where a name occurs twice, the first one counts.
std::optional<CsvColumns> csv_columns(std::string_view head, std::string& error) {
    const std::vector<std::string> names = csv_fields(head);
    CsvColumns c;
    c.count = static_cast<int>(names.size());
    for (int k = 0; k < c.count; ++k) {
        if (names[k] == COLUMNS[0] && c.record < 0) c.record = k;
        for (int f = 0; f < 3; ++f) {
            if (names[k] == COLUMNS[1 + f] && c.shown[f] < 0) c.shown[f] = k;
            if (names[k] == COLUMNS[4 + f] && c.raw[f] < 0) c.raw[f] = k;
        }
    }
    // Catches a missing record column (-1) as well as one that is not first; the reader takes the
    // record number from field 0.
    if (c.record != 0) {
        error = "not a CSV export (its first line does not begin with the column \"record\")";
        return std::nullopt;
    }
    for (int f = 0; f < 3; ++f) {
        // One column of the two is enough, and the reader relies on having it.
        if (c.shown[f] < 0 && c.raw[f] < 0) {
            error = "not a CSV export (its first line names neither " + std::string(COLUMNS[1 + f]) + " nor " +
                    COLUMNS[4 + f] + ")";
            return std::nullopt;
        }
    }
    return c;
}

}  // namespace

// Stops at the first problem with a message in r.error. The table is handed over at the very end,
// so a failed reading carries none.
ExportReading read_csv_export(std::string_view text) {
    ExportReading r;
    text = export_lines::without_bom(text);
    std::string_view line;
    std::optional<CsvColumns> columns;
    if (!export_lines::next_line(text, line) || !(columns = csv_columns(line, r.error))) {
        // No message yet means there was no head line at all; otherwise csv_columns has set one.
        if (r.error.empty()) r.error = "not a CSV export (it is empty)";
        return r;
    }
    const CsvColumns& c = *columns;
    auto table = new_table();
    int line_number = 1;
    int from_display = 0;  // records a display value that disagreed with its raw value set
    bool ended = false;    // an empty line: only empty lines may follow
    while (export_lines::next_line(text, line)) {
        ++line_number;
        const std::vector<std::string> fields = csv_fields(line);
        // A spreadsheet's empty row keeps its commas.
        if (std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return f.empty(); })) {
            ended = true;
            continue;
        }
        if (ended) {
            r.error = at_line(line_number, "a record after an empty line");
            return r;
        }
        if (static_cast<int>(fields.size()) != c.count) {
            r.error = at_line(line_number, "not " + std::to_string(c.count) + " comma-separated values");
            return r;
        }
        // Numbers must run 1, 2, 3 without a gap, so a deleted, repeated or sorted row is reported
        // instead of shifting the records after it.
        const auto number = export_lines::whole(fields[0]);
        if (!number || *number != r.records + 1) {
            r.error = at_line(line_number, "record " + fields[0] + " where record " + std::to_string(r.records + 1) +
                                               " belongs");
            return r;
        }
        // Has to come before the table is indexed: a full table has no place for this record.
        if (r.records == RECORDS) {
            r.error = export_lines::count_problem(RECORDS + 1);
            return r;
        }
        auto& record = (*table)[static_cast<std::size_t>(r.records)];
        bool displayed = false;
        for (int f = 0; f < 3; ++f) {
            std::optional<std::int32_t> raw;
            // Without a raw column, raw stays empty and the display value decides alone.
            if (c.raw[f] >= 0 && !(raw = export_lines::whole(fields[static_cast<std::size_t>(c.raw[f])]))) {
                r.error = at_line(line_number, std::string(COLUMNS[4 + f]) + " is not a number");
                return r;
            }
            if (c.shown[f] < 0) {
                // Here raw has a value, since csv_columns refuses a head line with neither column.
                record[f] = *raw;
                continue;
            }
            const std::string& text_shown = fields[static_cast<std::size_t>(c.shown[f])];
            const auto shown = export_lines::decimal(text_shown);
            if (!shown) {
                r.error = at_line(line_number, std::string(COLUMNS[1 + f]) + " is not a number");
                return r;
            }
            const auto digits = shown_decimal(text_shown);
            // While the two agree the raw value is kept, as the shown one may have been rounded.
            // If they disagree, as after an edit to the display column, the display value wins.
            if (raw && digits && display_agrees(*digits, *raw, f)) {
                record[f] = *raw;
                continue;
            }
            // A shown 170.5 mph over raw 100001 gives 170.5 / 0.0017, about 100294.1, before CEIL.
            record[f] = CEIL(*shown / FACTOR[f]);
            // A file without the raw column has nothing to overrule, so it raises no warning.
            displayed = displayed || raw.has_value();
        }
        // Adds at most 1 for a record, however many of its three values came from the display.
        from_display += displayed;
        ++r.records;
    }
    // An empty text means that the number of records is accepted.
    r.error = export_lines::count_problem(r.records);
    if (!r.error.empty()) return r;
    if (from_display > 0)
        r.warnings.push_back(from_display == 1 ? "1 record read from its display columns."
                                               : std::to_string(from_display) + " records read from their display columns.");
    r.table = std::move(table);
    return r;
}
