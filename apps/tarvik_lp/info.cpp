// tarvik-lp info: what an LP file holds.
#include <algorithm>
#include <cstdio>

#include "command.h"
#include "data/lp_codec.h"
#include "data/value_text.h"
#include "files.h"
#include "platform/shown_path.h"
#include "platform/standard_output.h"

namespace lp_tool {

extern const Command INFO;

namespace {

void show(const std::string& path, const LpFile& lp) {
    const int R = static_cast<int>(std::min<long long>(lp.records, RECORDS));
    auto m = new_table();
    decode_lp(lp.bytes, R, *m);
    dos::print(stdout, "file: %s\nsize: %zu bytes\ncount field: %lld\nrecords: %lld\n", dos::shown_path(path).c_str(),
               lp.bytes.size(), lp.count, lp.records);
    if (lp.records > RECORDS) std::printf("ranges of the first %d records (the editor's limit)\n", RECORDS);
    static const char* names[3] = {"speed [mph]", "coriolis", "position [ft]"};
    for (int f = 0; f < 3 && R > 0; ++f) {
        std::int32_t lo = (*m)[0][f], hi = lo;
        for (int i = 1; i < R; ++i) {
            lo = std::min(lo, (*m)[i][f]);
            hi = std::max(hi, (*m)[i][f]);
        }
        std::printf("%-14s min %s  max %s\n", names[f], exact_value_text(lo, f).c_str(),
                    exact_value_text(hi, f).c_str());
    }
    if (lp.count < MIN_RECORDS || lp.count > RECORDS)
        std::printf("note: the count field is outside 10 to 2420; the editor refuses it in race.lp\n");
}

int run(const Arguments& args) {
    if (args.operands.empty()) return usage(INFO, "info wants a file");
    int status = 0;
    bool first = true;
    for (const std::string& path : args.operands) {
        LpFile lp;
        std::string error;
        if (!read_lp_file(path, lp, error)) {
            report(error);
            status = 1;
            continue;
        }
        if (!first) std::printf("\n");
        first = false;
        show(path, lp);
        std::fflush(stdout);
    }
    return status;
}

}  // namespace

const Command INFO = {
    "info", "info FILE.lp...", "the count field, size, records and the ranges of the values",
    "Shows each file's count field, its size, the records it holds and the smallest and largest\n"
    "speed (mph), coriolis value and position (feet) among them; a blank line between files.\n",
    {}, run};

}  // namespace lp_tool
