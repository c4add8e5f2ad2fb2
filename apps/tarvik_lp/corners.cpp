// tarvik-lp corners: the corners of a racing line, as the editor's list shows them.
#include <cstdio>

#include "command.h"
#include "data/games.h"
#include "data/json.h"
#include "data/lap_stats.h"
#include "data/plausibility.h"
#include "data/shaping.h"
#include "files.h"

namespace lp_tool {

// Declared ahead because run names it in its usage errors. The extern also gives the constant
// external linkage, which a const at namespace scope would otherwise lack.
extern const Command CORNERS;

namespace {

// parse_arguments accepts just these names, and run looks them up again by the same spelling, so a
// renamed option has to change in both places.
constexpr Option OPTIONS[] = {{"--game", true}, {"--prominence", true}, {"--format", true}};

// Formats in two passes: the first snprintf has no buffer and only measures, the second writes.
// For "%d" and 12 the measure is 2, and the size passed is 3 to leave room for the terminator,
// which lands on the string's own. A negative result, an encoding error, gives an empty string.
// The values go through C varargs, so strings must be passed as c_str().
std::string printed(const char* pattern, auto... values) {
    const int n = std::snprintf(nullptr, 0, pattern, values...);
    std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern, values...);
    return text;
}

// The columns, as the csv head and the json head name and explain them.
constexpr const char* COLUMNS[][2] = {
    {"corner", "its number, 1 up in the order of the apexes"},
    {"first", "the record it begins at (the peak before it), from 1"},
    {"last", "the record it ends at (the peak after it); below first where it runs over the lap's end"},
    {"apex", "the record of its lowest speed"},
    {"apex_mph", "the speed at the apex, mph"},
    {"entry_mph", "the speed at the peak before it, mph"},
    {"braking_g", "its hardest braking between two records, g"},
    {"time_s", "the seconds from its first record to its last"},
    {"over_limit", "whether its braking is beyond the game's limit (false without a game)"},
};

// Whether a corner brakes beyond the game's limit.
bool over(const Corner& c, std::optional<double> limit) { return limit && c.braking_g > *limit; }

// Builds the table for reading: a head line with the threshold and lap time, then a row per
// corner. The braking limit is mentioned only when there is one.
std::string txt(const std::string& path, const std::vector<Corner>& corners, double prominence, double lap,
                std::optional<double> limit) {
    std::string out = printed("%s: %zu corner%s of %g %% or more; lap %s s", path.c_str(), corners.size(),
                              corners.size() == 1 ? "" : "s", prominence, seconds_text(lap).c_str());
    out += limit ? printed("; braking limit %g g (! beyond it)\n", *limit) : "\n";
    // Without corners the head line stands alone, with no column titles under it.
    if (corners.empty()) return out;
    out += printed("%6s  %-9s  %5s  %8s  %9s  %9s  %7s\n", "corner", "records", "apex", "apex mph", "entry mph",
                   "braking g", "time s");
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const Corner& c = corners[k];
        // Corner holds record indices from 0 and the output counts from 1, so first 9 and last 14
        // print as 10-15. The mark needs braking strictly above the limit; a corner exactly at it
        // gets none.
        out += printed("%6zu  %4d-%-4d  %5d  %8.2f  %9.2f  %9.2f  %7.2f%s\n", k + 1, c.first + 1, c.last + 1,
                       c.apex + 1, c.apex_mph, c.entry_mph, c.braking_g, c.time_s, over(c, limit) ? " !" : "");
    }
    return out;
}

// The head row comes from COLUMNS but the rows come from a fixed pattern, so a column added,
// removed or moved in one must be changed in the other too.
std::string csv(const std::vector<Corner>& corners, std::optional<double> limit) {
    std::string out;
    // The empty output doubles as the test for the first column, which takes no comma before it.
    for (const auto& column : COLUMNS) out += std::string(out.empty() ? "" : ",") + column[0];
    out += "\n";
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const Corner& c = corners[k];
        // Time has three decimals here and in the JSON, against two in the text table. The last
        // column is "false" both for a corner within the limit and where no limit is known.
        out += printed("%zu,%d,%d,%d,%.2f,%.2f,%.2f,%.3f,%s\n", k + 1, c.first + 1, c.last + 1, c.apex + 1,
                       c.apex_mph, c.entry_mph, c.braking_g, c.time_s, over(c, limit) ? "true" : "false");
    }
    return out;
}

// Writes the JSON by hand. The "head" object is generated from COLUMNS, while the keys of each
// corner are spelled out in the pattern below, so the two must be kept the same.
std::string json(const std::string& path, const std::vector<Corner>& corners, double prominence, int N, double lap,
                 std::optional<double> limit) {
    std::string out = "{\n  \"file\": " + json_quoted(path) + ",\n  \"records\": " + std::to_string(N) +
                      ",\n  \"prominence_percent\": " + printed("%g", prominence) +
                      ",\n  \"lap_s\": " + printed("%.3f", lap) + ",\n  \"head\": {";
    // The comma goes before every entry but the first, which leaves none trailing.
    for (std::size_t k = 0; k < std::size(COLUMNS); ++k)
        out += std::string(k ? "," : "") + "\n    " + json_quoted(COLUMNS[k][0]) + ": " + json_quoted(COLUMNS[k][1]);
    out += "\n  },\n  \"corners\": [";
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const Corner& c = corners[k];
        out += std::string(k ? "," : "") +
               printed("\n    {\"corner\": %zu, \"first\": %d, \"last\": %d, \"apex\": %d, \"apex_mph\": %.2f, "
                       "\"entry_mph\": %.2f, \"braking_g\": %.2f, \"time_s\": %.3f, \"over_limit\": %s}",
                       k + 1, c.first + 1, c.last + 1, c.apex + 1, c.apex_mph, c.entry_mph, c.braking_g, c.time_s,
                       over(c, limit) ? "true" : "false");
    }
    // An empty list closes on the line where it opened, as "corners": [], and a filled one on a
    // line of its own.
    return out + (corners.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

// Checks the options and the operand before it touches the file, so a usage error gives status 2
// even when the file is unreadable. The chain of readers stops at the first bad option, which
// keeps it to one message.
int run(const Arguments& args) {
    std::string game, format = "txt";
    std::optional<double> prominence;
    if (!choice_option(CORNERS, args, "--game", {"indycar", "nascar", "nascar2"}, game) ||
        !ranged_option(CORNERS, args, "--prominence", 0, 100, false, prominence) ||
        !choice_option(CORNERS, args, "--format", {"txt", "csv", "json"}, format))
        return 2;
    if (args.operands.size() != 1) return usage(CORNERS, "corners wants one file");
    const std::string& path = args.operands[0];
    RacingLine line;
    std::string error;
    // There is no -n here, so no record count is passed on and line.records is what the later
    // steps use.
    if (!read_racing_line(path, std::nullopt, line, error)) {
        report(error);
        return 1;
    }
    // The default stays out of the option reader so that one value, D, goes both to the search and
    // to the head line that states it.
    const double D = prominence.value_or(3.0);
    const std::vector<Corner> corners = find_corners(*line.table, line.records, D);
    const double lap = panel_stats(*line.table, line.records).lap;
    // An empty game can only mean that --game was absent, since choice_option refuses an empty
    // word. Only then is the game looked for by the file's path.
    const std::optional<GameCode> g = game.empty() ? game_found_with(path) : game_of_word(game);
    const std::optional<double> limit = game_limits(g).brake_g;
    // The whole text is built before anything is written, so a failure further up leaves no
    // partial output.
    const std::string text = format == "csv"    ? csv(corners, limit)
                             : format == "json" ? json(path, corners, D, line.records, lap, limit)
                                                : txt(path, corners, D, lap, limit);
    if (!write_output(std::nullopt, text, error)) {
        report(error);
        return 1;
    }
    return 0;
}

}  // namespace

// The fields are filled by position, in the order Command declares them. The default of 3 per cent
// in the help repeats the one in run and has to follow it.
const Command CORNERS = {
    "corners", "corners FILE [--game indycar|nascar|nascar2] [--prominence D] [--format txt|csv|json]",
    "the corners of a racing line: records, apex and entry speeds, braking, time",
    "Lists the corners of an LP file or an export: the dips of its speed curve by at least D per\n"
    "cent of the lower of the peaks on their two sides, in the order of their apexes, each from the\n"
    "peak before it to the peak after it, as the editor's corner list (l) shows them. Records count\n"
    "from 1; a corner whose last record is below its first runs over the lap's end. Its time is\n"
    "the status panel's time from its first record to its last.\n"
    "  --game G          the game whose braking limit each corner is held against (default: the\n"
    "                    game of the executable found with the file; without one, none)\n"
    "  --prominence D    the least depth of a corner, per cent (default 3)\n"
    "  --format          txt (default): a head line and a row per corner; csv: a head row naming\n"
    "                    the columns; json: a \"head\" object saying what each column holds, then\n"
    "                    \"corners\"\n"
    "Exit status: 0 done, 1 the file cannot be read, 2 usage.\n",
    OPTIONS, run};

}  // namespace lp_tool
