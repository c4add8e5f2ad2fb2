/*
 * Translates between export formats and their words, tells a format from the first characters of a
 * text, and passes a text to the reader of its format. Detection looks at the head alone, so a
 * reader may still refuse what was recognised.
 */
#include "data/exports.h"

#include "data/export_lines.h"

namespace {

// Indexed by the value of ExportFormat, so the order must stay that of the enum.
constexpr const char* WORDS[3] = {"txt", "csv", "json"};

}  // namespace

const char* export_format_word(ExportFormat format) { return WORDS[static_cast<int>(format)]; }

std::optional<ExportFormat> export_format_of_word(std::string_view word) {
    for (int k = 0; k < 3; ++k)
        if (word == WORDS[k]) return static_cast<ExportFormat>(k);
    return std::nullopt;
}

std::optional<ExportFormat> export_format_of_text(std::string_view text) {
    text = export_lines::without_bom(text);
    if (text.substr(0, 4) == "No.,") return ExportFormat::TXT;
    if (text.substr(0, 7) == "record," || text.substr(0, 9) == "\"record\",") return ExportFormat::CSV;
    // An object whose first member begins: no LP file with a count field of
    // 10 to 2420 begins so, its second byte being 0 to 9.
    const std::size_t brace = text.find_first_not_of(" \t\r\n");
    // The npos test has to come first, as a blank text has no character to look at.
    if (brace == std::string_view::npos || text[brace] != '{') return std::nullopt;
    const std::size_t quote = text.find_first_not_of(" \t\r\n", brace + 1);
    if (quote != std::string_view::npos && text[quote] == '"') return ExportFormat::JSON;
    return std::nullopt;
}

ExportReading read_export(std::string_view text, ExportFormat format) {
    switch (format) {
    case ExportFormat::TXT: return read_txt_export(text);
    case ExportFormat::CSV: return read_csv_export(text);
    case ExportFormat::JSON: return read_json_export(text);
    }
    return {};
}
