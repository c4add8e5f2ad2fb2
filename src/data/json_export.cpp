// The JSON export and its reader.
#include <cmath>
#include <cstdio>
#include <string>

#include "data/export_lines.h"
#include "data/exports.h"
#include "data/json.h"
#include "data/lap_stats.h"
#include "data/value_text.h"

namespace {

// Index f is the table's column: 0 speed, 1 coriolis, 2 position. Writer and reader share these
// names, so changing one makes exports written before unreadable.
constexpr const char* DISPLAY[3] = {"speed_mph", "coriolis", "position_ft"};
constexpr const char* RAW[3] = {"speed_raw", "coriolis_raw", "position_raw"};

// A statistic with six decimals; a value JSON cannot hold is null.
std::string statistic(double v) {
    if (!std::isfinite(v)) return "null";
    // The first call writes nothing and returns the length, so even a huge value is not cut off.
    // The extra character is room for snprintf's closing zero, which pop_back takes off again.
    const int n = std::snprintf(nullptr, 0, "%.6f", v);
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.6f", v);
    text.pop_back();
    return text;
}

std::string statistics(double lap, double average, double top) {
    return "{\"lap_s\": " + statistic(lap) + ", \"average_mph\": " + statistic(average) +
           ", \"top_mph\": " + statistic(top) + "}";
}

// A missing member (null), another type, a fraction or a NaN gives no value, while 3.0 passes as
// 3. The bound keeps out infinity and numbers too large for the cast, but lies beyond the 32-bit
// range, which callers must test themselves.
std::optional<std::int64_t> integer(const Json* v) {
    if (!v || v->type != Json::NUMBER || v->number != std::floor(v->number) || std::fabs(v->number) > 4e9)
        return std::nullopt;
    return static_cast<std::int64_t>(v->number);
}

}  // namespace

// Rows are read straight from m, so N must not exceed RECORDS.
std::string format_json(const MTRX& m, int N) {
    const PanelStats p = panel_stats(m, N);
    const ExportStats e = export_stats(m, N);
    std::string out = "{\n  \"record_count\": " + std::to_string(N) + ",\n";
    out += "  \"status_panel\": " + statistics(p.lap, p.average, p.top) + ",\n";
    out += "  \"txt_footer\": " +
           statistics(static_cast<double>(e.lap), e.average, static_cast<double>(e.top)) + ",\n";
    out += "  \"records\": [\n";
    for (int i = 0; i < N; ++i) {
        out += "    {\"record\": " + std::to_string(i + 1);
        for (int f = 0; f < 3; ++f) out += std::string(", \"") + DISPLAY[f] + "\": " + exact_value_text(m[i][f], f);
        for (int f = 0; f < 3; ++f) out += std::string(", \"") + RAW[f] + "\": " + std::to_string(m[i][f]);
        out += i + 1 < N ? "},\n" : "}\n";
    }
    out += "  ]\n}\n";
    return out;
}

ExportReading read_json_export(std::string_view text) {
    ExportReading r;
    const JsonReading json = read_json(export_lines::without_bom(text));
    if (!json.value) {
        r.error = "not a JSON export: " + json.error;
        return r;
    }
    const Json& doc = *json.value;
    const Json* count = doc.member("record_count");
    const Json* records = doc.member("records");
    if (doc.type != Json::OBJECT || !count || !records) {
        r.error = "not a JSON export (no \"record_count\" and \"records\")";
        return r;
    }
    // A misspelt name is refused, not passed over. The two blocks of statistics are allowed but
    // their values are not read, so they may disagree with the records.
    for (const std::string& name : doc.names) {
        if (name != "record_count" && name != "records" && name != "status_panel" && name != "txt_footer") {
            r.error = "not a JSON export: an unknown member \"" + name + "\"";
            return r;
        }
    }
    const auto N = integer(count);
    if (!N || records->type != Json::ARRAY) {
        r.error = "not a JSON export: \"record_count\" is not a whole number or \"records\" not a list";
        return r;
    }
    // The loop below fills a table of fixed size, so the length of the list is judged before any
    // row is written.
    r.error = export_lines::count_problem(static_cast<long long>(records->items.size()));
    if (!r.error.empty()) return r;
    if (*N != static_cast<std::int64_t>(records->items.size())) {
        r.error = "\"record_count\" is " + std::to_string(*N) + ", \"records\" holds " +
                  std::to_string(records->items.size());
        return r;
    }
    auto table = new_table();
    for (std::size_t i = 0; i < records->items.size(); ++i) {
        const Json& item = records->items[i];
        const std::string where = "record " + std::to_string(i + 1) + ": ";
        if (item.type != Json::OBJECT) {
            r.error = where + "not an object";
            return r;
        }
        for (const std::string& name : item.names) {
            bool known = name == "record";
            for (int f = 0; f < 3; ++f) known = known || name == DISPLAY[f] || name == RAW[f];
            if (!known) {
                r.error = where + "an unknown member \"" + name + "\"";
                return r;
            }
        }
        // Numbers must run 1, 2, 3 in the order of the list, so a record left out, doubled or
        // moved is caught.
        const auto number = integer(item.member("record"));
        if (!number || *number != static_cast<std::int64_t>(i + 1)) {
            r.error = where + "its \"record\" is not " + std::to_string(i + 1);
            return r;
        }
        for (int f = 0; f < 3; ++f) {
            const Json* shown = item.member(DISPLAY[f]);
            const auto raw = integer(item.member(RAW[f]));
            if (!shown || shown->type != Json::NUMBER || !raw || *raw < INT32_MIN || *raw > INT32_MAX) {
                r.error = where + "no number \"" + DISPLAY[f] + "\" with its 32-bit \"" + RAW[f] + "\"";
                return r;
            }
            // Both numbers must tell the same value: raw 100000 goes with 170 mph, since 170 /
            // 0.0017 rounds to 100000, while 171 gives 100588 and is refused. CEIL rounds to
            // nearest, which absorbs the small error of the division.
            if (CEIL(shown->number / FACTOR[f]) != *raw) {
                r.error = where + "\"" + DISPLAY[f] + "\" and \"" + RAW[f] + "\" " + std::to_string(*raw) +
                          " disagree (" + exact_value_text(*raw, f) + ")";
                return r;
            }
            (*table)[i][static_cast<std::size_t>(f)] = static_cast<std::int32_t>(*raw);
        }
    }
    // The table is handed over last, so a reading that fails at some record does not pass on the
    // rows filled so far.
    r.records = static_cast<int>(*N);
    r.table = std::move(table);
    return r;
}
