// tarvik-lp stats: the lap statistics of LP files.
#include <cstdio>

#include "command.h"
#include "data/lap_stats.h"
#include "files.h"
#include "platform/shown_path.h"
#include "platform/standard_output.h"

namespace lp_tool {

// A const object at namespace scope has internal linkage unless first declared extern, and
// tool.cpp must link to this one; run also names it before its definition.
extern const Command STATS;

namespace {

constexpr Option OPTIONS[] = {{"-n", true}};

// T has room for 12 characters and the terminating zero. Returning a std::string gives each of the
// three calls in one printf its own text, alive until that printf returns.
std::string gcvt(double v) {
    char T[13];
    Gcvt(v, T);
    return T;
}

int run(const Arguments& args) {
    std::optional<int> N;
    if (!record_count_option(STATS, args, N)) return 2;
    if (args.operands.empty()) return usage(STATS, "stats wants a file");
    // One unreadable file sets the status to 1 for good, yet the files after it are still read and
    // printed.
    int status = 0;
    for (const std::string& path : args.operands) {
        RacingLine line;
        std::string error;
        if (!read_racing_line(path, N, line, error)) {
            report(error);
            status = 1;
            continue;
        }
        // The count comes from line, since N may be empty; panel and export figures then cover the
        // same records.
        const int use = line.records;
        const PanelStats p = panel_stats(*line.table, use);
        const ExportStats e = export_stats(*line.table, use);
        dos::print(stdout, "%s: %d records\n", dos::shown_path(path).c_str(), use);
        std::printf("status panel: lap %s s, average %s mph, top %s mph\n", gcvt(p.lap).c_str(),
                    gcvt(p.average).c_str(), gcvt(p.top).c_str());
        std::printf("export:       lap %.3f s, average %.3f mph, top %.3f mph\n", static_cast<double>(e.lap),
                    e.average, static_cast<double>(e.top));
        // Into a pipe stdout is block-buffered; this hands on each file's result before the next
        // is read.
        std::fflush(stdout);
    }
    return status;
}

}  // namespace

const Command STATS = {
    "stats", "stats FILE... [-n N]",
    "lap time, average and top speed, as the editor's panel and export give them",
    "Lap time, average and top speed of the first N records of each file (an LP file or an\n"
    "export): as the editor's status panel shows them (End key) and as the foot of its TXT\n"
    "export gives them.\n"
    "  -n N   records to use, 10 to 2420 (default: an LP file's count field, an export's\n"
    "         records); records beyond the end of a file read as 0, as the editor reads them,\n"
    "         and a warning says so\n",
    OPTIONS, run};

}  // namespace lp_tool
