// The export readers of the command-line tool: each reads what its export
// writes, the same values the editor reads from a TXT export, and refuses
// anything else with the line that is wrong.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "data/exports.h"
#include "data/lp_codec.h"
#include "data/txt_format.h"

namespace {

// The same seed gives the same table on each run, so a failure can be repeated. Records 1 and 2
// are overwritten with fixed values after the random fill, so N must be at least 3.
std::unique_ptr<MTRX> sample(int N, unsigned seed) {
    std::mt19937 rng(seed);
    auto m = new_table();
    // Speeds run from 60000 to 119999, coriolis from -10000 to 10000 and positions from -200000 to
    // 200000, so the last two take both signs.
    for (int i = 0; i < N; ++i)
        (*m)[i] = {static_cast<std::int32_t>(60000 + rng() % 60000), static_cast<std::int32_t>(rng() % 20001) - 10000,
                   static_cast<std::int32_t>(rng() % 400001) - 200000};
    (*m)[1] = {2147483647, -2147483647 - 1, -1};  // the extremes, and wider than the TXT columns
    (*m)[2] = {0, 0, 0};
    return m;
}

// The export as it stands in a file, with CR LF line ends.
std::string txt(const MTRX& m, int N) { return to_crlf(format_txt(m, N)); }

TEST(Exports, EachFormatReadsBackWhatItsExportWrites) {
    for (int N : {10, 333, 2420}) {
        SCOPED_TRACE(N);
        auto m = sample(N, static_cast<unsigned>(N));
        for (ExportFormat format : {ExportFormat::CSV, ExportFormat::JSON}) {
            const std::string text = format == ExportFormat::CSV ? format_csv(*m, N) : format_json(*m, N);
            // The format is also recognised from the text alone, before the reader is told which
            // one it is.
            ASSERT_EQ(export_format_of_text(text), format);
            const ExportReading r = read_export(text, format);
            ASSERT_TRUE(r.table) << r.error;
            EXPECT_EQ(r.records, N);
            // CSV and JSON carry the raw values beside the display values, so even the extremes
            // must come back exactly. TXT holds only rounded values and is compared with the
            // editor's reading instead.
            EXPECT_EQ(*r.table, *m) << export_format_word(format) << ": the raw values exactly";
        }
        // TXT: the values the editor's own reader takes from the same text,
        // with CR LF or LF ends, and again the same once they are rounded.
        const std::string text = txt(*m, N);
        ASSERT_EQ(export_format_of_text(text), ExportFormat::TXT);
        auto editor = new_table();
        parse_txt(text, N, *editor);
        std::string lf = text;
        std::erase(lf, '\r');
        for (const std::string& t : {text, lf}) {
            const ExportReading r = read_txt_export(t);
            ASSERT_TRUE(r.table) << r.error;
            EXPECT_EQ(r.records, N);
            EXPECT_EQ(*r.table, *editor);
        }
        // Once a table has been through TXT, writing and reading it again must change nothing
        // more. The texts are compared here, not the raw values.
        const ExportReading again = read_txt_export(txt(*editor, N));
        EXPECT_EQ(txt(*again.table, N), txt(*editor, N));
    }
}

TEST(Exports, WhatAnExportMayLeaveOutOrCarry) {
    const std::string full = txt(*sample(12, 1), 12);
    // Cuts the text just before the CR LF that ends the last record line. The first case puts that
    // line end back, and the second adds the empty line but still no footer.
    const std::string records = full.substr(0, full.find("\r\n\r\nLapTime"));
    const std::vector<std::string> no_footer = {"no footer; records may be missing."};
    const struct {
        std::string text;
        std::vector<std::string> warnings;
    } cases[] = {
        {records + "\r\n", no_footer},
        {records + "\r\n\r\n", no_footer},
        {full + "\r\n\r\n", {}},
        {"\xEF\xBB\xBF" + full, {}},
    };
    for (const auto& c : cases) {
        const ExportReading r = read_txt_export(c.text);
        EXPECT_TRUE(r.table) << r.error;
        EXPECT_EQ(r.records, 12);
        // Only a missing footer earns a warning. Extra empty lines at the end and a byte-order
        // mark are accepted without one.
        EXPECT_EQ(r.warnings, c.warnings);
    }
    // A record line with other spacing or without its last comma, as hand
    // editing leaves it.
    const std::size_t line = full.find("\n   3.") + 1;
    const std::string edited = full.substr(0, line) + "3. 150,0.5 ,  -1.25" + full.substr(full.find('\r', line));
    const ExportReading r = read_txt_export(edited);
    ASSERT_TRUE(r.table) << r.error;
    // Record 3 is at index 2, as records are numbered from 1. The coriolis value 0.5 is stored as
    // 500.
    EXPECT_EQ((*r.table)[2], (std::array<std::int32_t, 3>{CEIL(150 / SPEED_FACTOR), 500, CEIL(-1.25 / POSITION_FACTOR)}));
}

TEST(Exports, AnythingElseIsRefusedWithItsLine) {
    auto m = sample(12, 2);
    const std::string t = txt(*m, 12), csv = format_csv(*m, 12), json = format_json(*m, 12);
    // Replaces one line, counted from 1, and keeps its CR if it had one, so that the new content
    // is the only difference. The line must exist and end in a line feed, as both searches rely on
    // finding one.
    const auto with_line = [](const std::string& text, int number, const std::string& line) {
        std::size_t at = 0;
        for (int k = 1; k < number; ++k) at = text.find('\n', at) + 1;
        const std::size_t end = text.find('\n', at);
        return text.substr(0, at) + line + (text[end - 1] == '\r' ? "\r" : "") + text.substr(end);
    };
    // Takes a line out together with its line end, so the next line moves up to its number.
    const auto without_line = [](const std::string& text, int number) {
        std::size_t at = 0;
        for (int k = 1; k < number; ++k) at = text.find('\n', at) + 1;
        return text.substr(0, at) + text.substr(text.find('\n', at) + 1);
    };
    const struct {
        const char* what;
        ExportFormat format;
        std::string text;
        const char* error;
    } cases[] = {
        {"JSON given as TXT", ExportFormat::TXT, json, "not a TXT export"},
        {"random text", ExportFormat::TXT, "hello, world\n1, 2, 3\n", "not a TXT export"},
        {"a binary file", ExportFormat::TXT, encode_lp(*m, 12), "not a TXT export"},
        {"the head alone", ExportFormat::TXT, "No., Speed[mph], Coriolis[?], Position [ft]\r\n\r\n", "holds 0 records"},
        {"a broken record line", ExportFormat::TXT, with_line(t, 7, "   5.  170.00,  0.25"), "line 7: not a record line"},
        {"a value that is no number", ExportFormat::TXT, with_line(t, 4, "   2.  17O.00,  0.25,  1.0,"),
         "line 4: not a record line"},
        {"a record left out", ExportFormat::TXT, without_line(t, 6), "line 6: record 5 where record 4 belongs"},
        {"a record line after the empty line", ExportFormat::TXT, with_line(t, 16, "  13.  1.00,  1.00,  1.0,"),
         "line 16: neither a record line nor the export's footer"},
        {"text after the footer", ExportFormat::TXT, t + "thanks\r\n", "line 19: text after the export's footer"},
        {"cut inside a record line", ExportFormat::TXT, t.substr(0, t.find("  12.") + 9),
         "ends inside record 12; not a whole export."},
        {"cut after a record line's CR", ExportFormat::TXT, t.substr(0, t.find("\n  12.")),
         "ends inside record 11; not a whole export."},
        {"cut inside the footer", ExportFormat::TXT, t.substr(0, t.size() - 3), "ends inside its footer; not a whole export."},
        {"cut inside the footer's empty line", ExportFormat::TXT, t.substr(0, t.find("\r\n\r\nLapTime") + 3),
         "ends inside its footer; not a whole export."},
        {"more than 2420 records", ExportFormat::TXT, with_line(txt(*m, 2420), 2423, "2421.  1.00,  1.00,  1.0,"),
         "holds more than 2420 records"},
        {"CSV without its head", ExportFormat::CSV, without_line(csv, 1), "not a CSV export"},
        {"a CSV row short of a value", ExportFormat::CSV, with_line(csv, 3, "2,170.0000,0.250,-12.30001,100000,250"),
         "line 3: not 7 comma-separated values"},
        {"a CSV raw value that is no number", ExportFormat::CSV, with_line(csv, 2, "1,170,0.000,0.00000,1e5,0,0"),
         "line 2: speed_raw is not a number"},
        {"a CSV without a quantity", ExportFormat::CSV, "record,speed_mph,position_ft\n1,1,1\n",
         "not a CSV export (its first line names neither coriolis nor coriolis_raw)"},
        {"a CSV with its rows out of order", ExportFormat::CSV, without_line(csv, 2), "line 2: record 2 where record 1 belongs"},
        {"JSON that does not parse", ExportFormat::JSON, json.substr(0, json.size() / 2), "not a JSON export: line"},
        {"JSON of something else", ExportFormat::JSON, "{\"records\": 12}", "no \"record_count\" and \"records\""},
        {"a JSON record count that does not match", ExportFormat::JSON,
         "{\"record_count\": 11" + json.substr(json.find(',')), "\"record_count\" is 11, \"records\" holds 12"},
        {"a JSON record with a misspelt member", ExportFormat::JSON,
         json.substr(0, json.find("\"speed_raw\"")) + "\"speed_rwa\"" + json.substr(json.find("\"speed_raw\"") + 11),
         "record 1: an unknown member \"speed_rwa\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ExportReading r = read_export(c.text, c.format);
        EXPECT_FALSE(r.table);
        // The expected text may stand anywhere in the message, so the cases leave its other
        // wording open. A refused text gives no table at all, not the records read up to the
        // error.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}

TEST(Exports, NoLpFileIsTakenForAnExport) {
    // Every count field the editor takes, whatever the records hold.
    for (int count = MIN_RECORDS; count <= RECORDS; ++count) {
        std::string bytes = encode_lp(*new_table(), 10);
        // The count is stored low byte first, and some counts look like text. 2171 is 0x087B, so
        // its file begins with 0x7B, the left brace that also opens a JSON export. Only these two
        // bytes change; the other two of the head stay as encode_lp wrote them.
        bytes[0] = static_cast<char>(count & 0xFF);
        bytes[1] = static_cast<char>(count >> 8);
        for (const char* records : {"", " \"{\n", "No., Speed", "record,"})
            ASSERT_FALSE(export_format_of_text(bytes.substr(0, 4) + records)) << count;
    }
}

}  // namespace

namespace {

// A CSV export of m rewritten a row at a time, head line included (row 0),
// as a spreadsheet may save it.
std::string rewritten(const MTRX& m, int N, const std::function<std::string(int row, std::vector<std::string>)>& edit,
                      const std::string& end = "\n") {
    // Row 0 is the head line and row k is record k. The edit gets each row as separate fields and
    // returns the new line without its end, which is added here.
    const std::string csv = format_csv(m, N);
    std::string out;
    std::size_t at = 0;
    // The loop ends when at reaches the size of the text, which needs a line feed after the last
    // row as well.
    for (int row = 0; at < csv.size(); ++row) {
        const std::size_t nl = csv.find('\n', at);
        std::vector<std::string> fields;
        std::string line = csv.substr(at, nl - at);
        // Splits at each comma. The last field is stored before the loop is left, so an empty
        // field counts too, also at the end of a line.
        for (std::size_t k = 0;;) {
            const std::size_t comma = line.find(',', k);
            fields.push_back(line.substr(k, comma - k));
            if (comma == std::string::npos) break;
            k = comma + 1;
        }
        out += edit(row, fields) + end;
        at = nl + 1;
    }
    return out;
}

// Joins the fields from index from up to, but not including, index to. In a full row 0 to 4 is the
// record number with the three display values, and 4 to 7 is the three raw values.
std::string joined_fields(const std::vector<std::string>& fields, std::size_t from, std::size_t to,
                          const std::string& quote = "") {
    std::string s;
    for (std::size_t k = from; k < to; ++k) s += (s.empty() ? "" : ",") + quote + fields[k] + quote;
    return s;
}

// A display value rounded as a spreadsheet shows it, to this many decimals.
std::string rounded(const std::string& value, int decimals) {
    // The text is cut to fit if it is longer than the buffer. For example, 170.0051 becomes 170.01
    // with two decimals and 170 with none.
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, std::stod(value));
    return text;
}

// The raw columns decide as long as the display value can be a rounding of them. If the two
// disagree the display value wins, as it is the one a user edits. If either set of columns is
// gone, the other must give the same raw values.
TEST(Exports, SpreadsheetCsvsGiveTheRawValuesBackUnlessADisplayValueWasChanged) {
    constexpr int N = 12;
    auto m = new_table();
    // Neighbouring speeds are 7 raw units apart, about 0.012 mph, so rounding to whole mph gives
    // different records the same display value. Only the raw columns can then tell them apart.
    for (int i = 0; i < N; ++i) (*m)[i] = {100003 + 7 * i, -251 + 3 * i, -72354 + 1001 * i};
    (*m)[3] = {2147483647, -2147483647 - 1, -1};
    using Fields = std::vector<std::string>;
    const struct {
        const char* what;
        std::string text;
        int changed_row;  // the record whose speed the edit set to 150 mph, or 0
    } cases[] = {
        {"raw columns gone", rewritten(*m, N, [](int, Fields f) { return joined_fields(f, 0, 4); }), 0},
        {"display columns gone",
         rewritten(*m, N, [](int, Fields f) { return f[0] + "," + joined_fields(f, 4, 7); }), 0},
        {"display rounded to two decimals",
         rewritten(*m, N, [](int row, Fields f) {
             if (row > 0)
                 for (int k = 1; k <= 3; ++k) f[k] = rounded(f[k], 2);
             return joined_fields(f, 0, 7);
         }), 0},
        {"display rounded to none",
         rewritten(*m, N, [](int row, Fields f) {
             if (row > 0)
                 for (int k = 1; k <= 3; ++k) f[k] = rounded(f[k], 0);
             return joined_fields(f, 0, 7);
         }), 0},
        {"a display value changed",
         rewritten(*m, N, [](int row, Fields f) {
             // Row 5 keeps its old raw speed next to the new 150, so the reader has to notice that
             // they no longer agree.
             if (row == 5) f[1] = "150";
             return joined_fields(f, 0, 7);
         }), 5},
        {"quoted", rewritten(*m, N, [](int, Fields f) { return joined_fields(f, 0, 7, "\""); }), 0},
        {"byte-order mark and CR LF", "\xEF\xBB\xBF" + rewritten(*m, N, [](int, Fields f) { return joined_fields(f, 0, 7); }, "\r\n"), 0},
        {"extra columns and trailing empty rows",
         rewritten(*m, N, [](int row, Fields f) {
             // The head gets the names note and lap where the records get x and 1. That makes nine
             // columns, so the empty rows added at the end are eight commas each, and they must
             // not count as records.
             return f[0] + (row ? ",x" : ",note") + "," + joined_fields(f, 1, 7) + (row ? ",1" : ",lap");
         }) + ",,,,,,,,\n,,,,,,,,\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ExportReading r = read_export(c.text, ExportFormat::CSV);
        ASSERT_TRUE(r.table) << r.error;
        ASSERT_EQ(r.records, N);
        for (int i = 0; i < N; ++i) {
            auto expected = (*m)[i];
            // Record 5 is at index 4. Only its speed follows the edit; its coriolis and position
            // must still be the raw values, exactly.
            if (i + 1 == c.changed_row) expected[SPEED] = CEIL(150 / SPEED_FACTOR);
            EXPECT_EQ((*r.table)[i], expected) << "record " << i + 1;
        }
        const std::vector<std::string> warnings =
            c.changed_row ? std::vector<std::string>{"1 record read from its display columns."} : std::vector<std::string>{};
        // The changed record must be reported. All the other cases must read without a warning,
        // the rounded ones too.
        EXPECT_EQ(r.warnings, warnings);
    }
}

}  // namespace
