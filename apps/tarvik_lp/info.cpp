// tarvik-lp info: what an LP file holds.
#include <algorithm>
#include <cstdio>

#include "command.h"
#include "data/exports.h"
#include "data/value_text.h"
#include "files.h"
#include "platform/shown_path.h"
#include "platform/standard_output.h"

namespace lp_tool {

// Prints what each named file holds: its size, its count field or export format, its number of
// records and the range of each of the three fields. run reads the files one after another and
// hands each readable one to show. A file that cannot be read is reported and turns the exit
// status to 1, but the files after it are still shown.
extern const Command INFO;

namespace {

void show(const std::string& path, const RacingLine& line) {
    // The smaller value is picked as long long and only then narrowed, so a huge held count cannot
    // overflow the int. Everything below that indexes the table uses R, not held.
    const int R = static_cast<int>(std::min<long long>(line.held, RECORDS));
    const MTRX& m = *line.table;
    dos::print(stdout, "file: %s\nsize: %zu bytes\n", dos::shown_path(path).c_str(), line.size);
    if (line.format) std::printf("format: %s export\n", export_format_word(*line.format));
    else std::printf("count field: %s\n", count_text(line.count).c_str());
    std::printf("records: %lld\n", line.held);
    if (line.held > RECORDS) std::printf("ranges of the first %d records (the editor's limit)\n", RECORDS);
    static const char* names[3] = {"speed [mph]", "coriolis", "position [ft]"};
    for (int f = 0; f < 3 && R > 0; ++f) {
        // Both ends start from record 0, which is why the outer loop asks for R > 0: a file
        // without records prints no ranges.
        std::int32_t lo = m[0][f], hi = lo;
        for (int i = 1; i < R; ++i) {
            lo = std::min(lo, m[i][f]);
            hi = std::max(hi, m[i][f]);
        }
        std::printf("%-14s min %s  max %s\n", names[f], exact_value_text(lo, f).c_str(),
                    exact_value_text(hi, f).c_str());
    }
    if (!line.format && (line.count < MIN_RECORDS || line.count > RECORDS))
        std::printf("note: the count field is outside 10 to 2420; the editor refuses it in race.lp\n");
}

int run(const Arguments& args) {
    if (args.operands.empty()) return usage(INFO, "info wants a file");
    int status = 0;
    bool first = true;
    for (const std::string& path : args.operands) {
        RacingLine line;
        std::string error;
        if (!read_racing_file(path, line, error)) {
            report(error);
            status = 1;
            continue;
        }
        // Printed before a file rather than after it, so a file that failed leaves no stray blank
        // line.
        if (!first) std::printf("\n");
        first = false;
        show(path, line);
        std::fflush(stdout);
    }
    return status;
}

}  // namespace

// A const object at namespace scope is local to its file unless it was first declared extern; the
// declaration near the top makes INFO visible to other files and to run.
const Command INFO = {
    "info", "info FILE...", "the count field, size, records and the ranges of the values",
    "Shows each file's size, its count field (an LP file) or its format (an export: txt, csv or\n"
    "json), the records it holds and the smallest and largest speed (mph), coriolis value and\n"
    "position (feet) among them; a blank line between files.\n",
    {}, run};

}  // namespace lp_tool
