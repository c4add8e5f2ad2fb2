// The export readers of the command-line tool: each reads what its export
// writes, the same values the editor reads from a TXT export, and refuses
// anything else with the line that is wrong.

#include <gtest/gtest.h>

#include <random>

#include "data/exports.h"
#include "data/lp_codec.h"
#include "data/txt_format.h"

namespace {

// Random but repeatable for a given seed: speeds from 60000 to 119999, coriolis within 10000 and
// positions within 200000 either side of zero. Records 1 and 2 are overwritten with special
// values, so N must be at least 3.
std::unique_ptr<MTRX> sample(int N, unsigned seed) {
    std::mt19937 rng(seed);
    auto m = new_table();
    for (int i = 0; i < N; ++i)
        (*m)[i] = {static_cast<std::int32_t>(60000 + rng() % 60000), static_cast<std::int32_t>(rng() % 20001) - 10000,
                   static_cast<std::int32_t>(rng() % 400001) - 200000};
    (*m)[1] = {2147483647, -2147483647 - 1, -1};  // the extremes, and wider than the TXT columns
    (*m)[2] = {0, 0, 0};
    return m;
}

// The text as an export file holds it, with CR LF line ends.
std::string txt(const MTRX& m, int N) { return to_crlf(format_txt(m, N)); }

TEST(Exports, EachFormatReadsBackWhatItsExportWrites) {
    for (int N : {10, 333, 2420}) {
        SCOPED_TRACE(N);
        auto m = sample(N, static_cast<unsigned>(N));
        // These two formats carry the raw integers beside the display values, so the table must
        // come back bit for bit, the extremes in record 1 included.
        for (ExportFormat format : {ExportFormat::CSV, ExportFormat::JSON}) {
            const std::string text = format == ExportFormat::CSV ? format_csv(*m, N) : format_json(*m, N);
            ASSERT_EQ(export_format_of_text(text), format);
            const ExportReading r = read_export(text, format);
            ASSERT_TRUE(r.table) << r.error;
            EXPECT_EQ(r.records, N);
            EXPECT_EQ(*r.table, *m) << export_format_word(format) << ": the raw values exactly";
        }
        // TXT: the values the editor's own reader takes from the same text,
        // with CR LF or LF ends, and again the same once they are rounded.
        const std::string text = txt(*m, N);
        ASSERT_EQ(export_format_of_text(text), ExportFormat::TXT);
        auto editor = new_table();
        // TXT holds rounded display values only, so the original table cannot be expected back.
        // What the editor's parser makes of the text is the reference instead.
        parse_txt(text, N, *editor);
        std::string lf = text;
        std::erase(lf, '\r');
        for (const std::string& t : {text, lf}) {
            const ExportReading r = read_txt_export(t);
            ASSERT_TRUE(r.table) << r.error;
            EXPECT_EQ(r.records, N);
            EXPECT_EQ(*r.table, *editor);
        }
        // This table has been through TXT once already. Writing and reading it again must give the
        // same text, so repeated exports do not drift.
        const ExportReading again = read_txt_export(txt(*editor, N));
        EXPECT_EQ(txt(*again.table, N), txt(*editor, N));
    }
}

TEST(Exports, WhatAnExportMayLeaveOutOrCarry) {
    const std::string full = txt(*sample(12, 1), 12);
    const std::string records = full.substr(0, full.find("\r\n\r\nLapTime"));
    // In order: no footer and no end to the last record line, no footer but a line end, extra
    // empty lines after the footer, and a UTF-8 byte order mark in front.
    for (const std::string& t : {records, records + "\r\n", full + "\r\n\r\n", "\xEF\xBB\xBF" + full}) {
        const ExportReading r = read_txt_export(t);
        EXPECT_TRUE(r.table) << r.error;
        EXPECT_EQ(r.records, 12);
    }
    // A record line with other spacing or without its last comma, as hand
    // editing leaves it.
    const std::size_t line = full.find("\n   3.") + 1;
    // Replaces the third record line up to its CR, so the CR LF and all later lines stay as they
    // were.
    const std::string edited = full.substr(0, line) + "3. 150,0.5 ,  -1.25" + full.substr(full.find('\r', line));
    const ExportReading r = read_txt_export(edited);
    ASSERT_TRUE(r.table) << r.error;
    // Record 3 is at index 2, as the numbers in the text start at 1. A coriolis of 0.5 is 500 raw,
    // and the other two are divided by their factors and then passed through CEIL, as the reader
    // must do.
    EXPECT_EQ((*r.table)[2], (std::array<std::int32_t, 3>{CEIL(150 / SPEED_FACTOR), 500, CEIL(-1.25 / POSITION_FACTOR)}));
}

TEST(Exports, AnythingElseIsRefusedWithItsLine) {
    auto m = sample(12, 2);
    const std::string t = txt(*m, 12), csv = format_csv(*m, 12), json = format_json(*m, 12);
    // Replaces one line, counted from 1, and keeps its CR if it had one, so only the content
    // differs from a real export. The line must exist: find() past the last line end gives npos,
    // and npos + 1 is 0, which would start again at the top.
    const auto with_line = [](const std::string& text, int number, const std::string& line) {
        std::size_t at = 0;
        for (int k = 1; k < number; ++k) at = text.find('\n', at) + 1;
        const std::size_t end = text.find('\n', at);
        return text.substr(0, at) + line + (text[end - 1] == '\r' ? "\r" : "") + text.substr(end);
    };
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
        {"more than 2420 records", ExportFormat::TXT, with_line(txt(*m, 2420), 2423, "2421.  1.00,  1.00,  1.0,"),
         "holds more than 2420 records"},
        {"CSV without its head", ExportFormat::CSV, without_line(csv, 1), "not a CSV export"},
        {"a CSV row short of a value", ExportFormat::CSV, with_line(csv, 3, "2,170.0000,0.250,-12.30001,100000,250"),
         "line 3: not 7 comma-separated values"},
        {"a CSV display value edited alone", ExportFormat::CSV, with_line(csv, 2, "1,150,0.000,0.00000,100000,0,0"),
         "line 2: speed_mph 150 and speed_raw 100000 disagree (170.0000)"},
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
        // The format is passed in and not detected from the text, so the reader of that format has
        // to refuse the text itself.
        const ExportReading r = read_export(c.text, c.format);
        EXPECT_FALSE(r.table);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}

TEST(Exports, NoLpFileIsTakenForAnExport) {
    // Every count field the editor takes, whatever the records hold.
    for (int count = MIN_RECORDS; count <= RECORDS; ++count) {
        // Only the first four bytes of this file are used below. Their count is overwritten and
        // text that looks like an export follows, to tempt the detection.
        std::string bytes = encode_lp(*new_table(), 10);
        // The count is stored low byte first, and some counts look like text: 2171 is 0x087B, so
        // the file would begin with '{' as a JSON export does.
        bytes[0] = static_cast<char>(count & 0xFF);
        bytes[1] = static_cast<char>(count >> 8);
        for (const char* records : {"", " \"{\n", "No., Speed", "record,"})
            ASSERT_FALSE(export_format_of_text(bytes.substr(0, 4) + records)) << count;
    }
}

}  // namespace
