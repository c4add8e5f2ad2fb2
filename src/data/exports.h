#pragma once
// The command-line tool's exports of a racing line and their readers. The
// TXT export is the editor's own (txt_format.h); CSV and JSON add the raw
// values. Each reader takes what its export writes and nothing else, so
// that a file of another kind is refused rather than read as zeros.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/mtrx.h"

enum class ExportFormat { TXT, CSV, JSON };
const char* export_format_word(ExportFormat format);  // "txt", "csv", "json"
std::optional<ExportFormat> export_format_of_word(std::string_view word);
// The format whose head the text begins with; none when it begins as none does.
std::optional<ExportFormat> export_format_of_text(std::string_view text);

// A line per record: "record,speed_mph,coriolis,position_ft,speed_raw,
// coriolis_raw,position_raw", display values as exact decimals.
std::string format_csv(const MTRX& m, int N);
// The record count, the statistics of the status panel and of the TXT
// footer, and the records with their display and raw values.
std::string format_json(const MTRX& m, int N);

struct ExportReading {
    std::unique_ptr<MTRX> table;  // set when the text is an export
    int records = 0;              // 10 to 2420
    std::string error;            // why it is not: "not a TXT export", "line 12: ..."
    // What a reader of the file should know though it is read: "no footer;
    // records may be missing."
    std::vector<std::string> warnings;
};
// The warning of a TXT export without its footer, which may have lost records.
constexpr const char* NO_FOOTER = "no footer; records may be missing.";
// TXT: the two head lines, then record lines of a number with its point
// and three comma-separated values, numbered from 1; then the footer's empty
// line and three statistics lines, or (with a warning) not. LF or CR LF
// ends; a last line without its end is a cut file and refused.
ExportReading read_txt_export(std::string_view text);
// CSV: the head line names the columns; a spreadsheet may have dropped the
// raw or the display columns, added columns, quoted the fields or rounded
// the display values. A raw value is taken where its display value agrees
// with it (the raw value rounded to the display's decimals); where a
// display value was changed it wins, and a warning counts those records.
ExportReading read_csv_export(std::string_view text);
// JSON: the records as the export writes them, each display value agreeing
// with its raw value (raw values are what the file holds; a display value
// edited alone would otherwise be lost or win by chance).
ExportReading read_json_export(std::string_view text);
ExportReading read_export(std::string_view text, ExportFormat format);
