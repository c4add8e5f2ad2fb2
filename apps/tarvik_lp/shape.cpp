// tarvik-lp shape: one of the editor's shaping rules (%, ~, b) applied to
// racing-line files, tracks or games, into a file or in place as a save.
#include <algorithm>
#include <cstdio>
#include <map>

#include "command.h"
#include "data/exports.h"
#include "data/games.h"
#include "data/lap.h"
#include "data/lap_stats.h"
#include "data/lp_codec.h"
#include "data/shaping.h"
#include "data/txt_format.h"
#include "files.h"
#include "files/backups.h"
#include "files/program_files.h"
#include "game_dirs.h"
#include "platform/calendar.h"
#include "platform/host_dirs.h"
#include "platform/dosfile.h"
#include "platform/shown_path.h"

namespace lp_tool {

// Applies one shaping rule to racing lines and writes the result to a file or back in place. parse
// turns the options into one Request, targets_of expands the operands into single files, and
// shape_file computes the new bytes and a line of news for each without writing anything. run then
// writes by destination: a file inside a game's track waits in a map until all targets are shaped
// and is replaced together with the others of its track under the lock, while any other file is
// written at once. Trouble with one file or track sets status 1 and the rest go on.
extern const Command SHAPE;

namespace {

// The second member is true for an option that takes a value; the two with false are read with
// flag().
constexpr Option OPTIONS[] = {{"--scale", true},   {"--smooth", true},  {"--feasible", false},
                              {"--brake-g", true}, {"--accel-g", true}, {"--quantity", true},
                              {"--records", true}, {"--corner", true},  {"-o", true},
                              {"--in-place", false}, {"--game", true}};

enum class Rule { scale, smooth, feasible };

// One parsed command line, the same for each target. Records and corners count from 1 here, and
// shape_file turns them into table indices. At most one of records and corner is set; with
// neither, the range is the whole lap. Empty brake_g or accel_g means the game's limit is to be
// used.
struct Request {
    Rule rule = Rule::scale;
    double amount = 0;  // the percent or the radius
    int field = SPEED;
    std::optional<std::pair<int, int>> records;  // A-B, from 1
    std::optional<int> corner;                   // K, from 1
    std::optional<double> brake_g, accel_g;
    std::optional<GameCode> game;
};

// A file to shape.
struct Target {
    std::string path;
    std::optional<int> race_count;  // in a track: race.lp's, which the game takes for every file
};

std::optional<std::pair<int, int>> records_of(const std::string& text) {
    int a = 0, b = 0;
    char end = 0;
    // The trailing %c catches leftovers: "5-20" converts two items and passes, "5-20x" converts
    // three and is refused. A and B may be equal, which gives a range of one record.
    if (std::sscanf(text.c_str(), "%d-%d%c", &a, &b, &end) != 2 || a < 1 || b < a) return std::nullopt;
    return std::pair{a, b};
}

// The count field of the race.lp among a track's names, where it is one.
std::optional<int> race_count_in(const std::string& dir, const std::vector<std::string>& names) {
    for (const std::string& n : names) {
        if (slot_of_lp_name(n) != RACE_SLOT) continue;
        LpFile lp;
        std::string error;
        // Only a count within the limits is given back, so the cast cannot overflow. An unreadable
        // race.lp or one with a wild count leaves the result empty, and shape_file then skips its
        // comparison.
        if (read_lp_file(joined(dir, n), lp, error) && lp.count >= MIN_RECORDS && lp.count <= RECORDS)
            return static_cast<int>(lp.count);
    }
    return std::nullopt;
}

void add_track(const std::string& dir, const std::vector<std::string>& names, std::vector<Target>& out) {
    // race.lp is read once and its count is handed to each file of the track, race.lp included.
    const std::optional<int> race = race_count_in(dir, names);
    for (const std::string& n : names) {
        if (slot_of_lp_name(n) == 0) continue;
        out.push_back({joined(dir, n), race});
    }
}

bool holds_lp_files(const std::vector<std::string>& names) {
    for (const std::string& n : names)
        if (slot_of_lp_name(n) != 0) return true;
    return false;
}

// The files of the operands: a file itself, a track's LP files, every
// track's of a game. False with `error` for a path that is none of them.
bool targets_of(const std::string& path, std::vector<Target>& out, std::string& error) {
    // Whatever is not a directory passes as a file, even a path that does not exist; reading it in
    // shape_file brings the error out.
    if (dos::host_path_kind(path) != dos::HostPathKind::DIRECTORY) {
        Target t{path, std::nullopt};
        if (const auto names = dos::list_host_directory(dos::host_parent(path)))
            if (slot_of_lp_name(base_name(path)) != 0) t.race_count = race_count_in(dos::host_parent(path), *names);
        out.push_back(std::move(t));
        return true;
    }
    const auto names = dos::list_host_directory(path);
    if (!names) {
        error = dos::shown_path(path) + ": cannot be read";
        return false;
    }
    const std::string tracks = entry_named(path, "tracks");
    // As a game is recognised by its tracks directory first, LP files lying directly in the game
    // directory are not shaped.
    if (!tracks.empty() && dos::host_path_kind(joined(path, tracks)) == dos::HostPathKind::DIRECTORY) {
        const auto entries = dos::list_host_directory(joined(path, tracks));
        for (const std::string& e : entries ? *entries : std::vector<std::string>{}) {
            const std::string dir = joined(joined(path, tracks), e);
            if (dos::host_path_kind(dir) != dos::HostPathKind::DIRECTORY) continue;
            // Directories without LP files are passed over silently, so a game may hold other
            // things beside its tracks.
            if (const auto inside = dos::list_host_directory(dir); inside && holds_lp_files(*inside))
                add_track(dir, *inside, out);
        }
        return true;
    }
    if (holds_lp_files(*names)) {
        add_track(path, *names, out);
        return true;
    }
    error = dos::shown_path(path) +
            ": neither a track directory (no LP files) nor a game directory (no tracks directory)";
    return false;
}

// A file shaped: its new bytes and the line that says what changed.
struct Shaped {
    std::string bytes, line;
    bool changed = false;
};

std::string encoded(const MTRX& m, int N, const std::string& old_bytes, std::optional<ExportFormat> format) {
    // An export is produced from the table alone, so old_bytes is not used for it.
    if (format) {
        switch (*format) {
        case ExportFormat::CSV: return format_csv(m, N);
        case ExportFormat::JSON: return format_json(m, N);
        case ExportFormat::TXT: return to_crlf(format_txt(m, N));
        }
    }
    // The records written over the old ones: the count field and whatever
    // the file holds beyond them stay as they were.
    std::string bytes = old_bytes;
    // Both sides leave out the first four bytes, the count field. The stretch replaced ends where
    // N records end, so bytes after them keep their place and value.
    bytes.replace(4, lp_file_size(N) - 4, encode_lp(m, N).substr(4));
    return bytes;
}

bool shape_file(const Target& t, const Request& q, Shaped& out, std::string& error) {
    RacingLine line;
    if (!read_racing_line(t.path, std::nullopt, line, error)) return false;
    const int N = line.records;
    // Shaping such a file by its own count would not match what the game reads. Exports carry no
    // count field and are exempt, as are LP files for which no usable race.lp was found.
    if (!line.format && t.race_count && *t.race_count != N) {
        error = dos::shown_path(t.path) + ": holds " + std::to_string(N) + " records, race.lp " +
                std::to_string(*t.race_count) + "; the game reads race.lp's count (open the track in the editor)";
        return false;
    }
    MTRX& m = *line.table;
    int first = 0, last = N - 1;
    if (q.records) {
        // Only the upper end needs a test, since records_of has already made sure that 1 <= A <=
        // B. "5-20" becomes first 4 and last 19.
        if (q.records->second > N) {
            error = dos::shown_path(t.path) + ": records " + std::to_string(q.records->first) + "-" +
                    std::to_string(q.records->second) + " are not all within its 1-" + std::to_string(N);
            return false;
        }
        first = q.records->first - 1;
        last = q.records->second - 1;
    } else if (q.corner) {
        // Corners are found in the line as it was read, before any shaping, so the number is that
        // of the unshaped file. parse guarantees K >= 1, which keeps the index below from going
        // negative.
        const std::vector<Corner> corners = find_corners(m, N);
        if (*q.corner > static_cast<int>(corners.size())) {
            error = dos::shown_path(t.path) + ": has " + std::to_string(corners.size()) +
                    " corners of 3 % or more, no corner " + std::to_string(*q.corner);
            return false;
        }
        const Corner& c = corners[static_cast<std::size_t>(*q.corner - 1)];
        first = c.first;
        // last may run past the end of the table when a corner crosses the start/finish: with N =
        // 100, a corner from index 95 of 10 records gives last = 104. Code that uses first and
        // last as table indices has to go through lap_index.
        last = c.first + corner_length(c, N) - 1;
    }

    // Must be taken before the loop below overwrites the table, or the news would show the same
    // lap time twice.
    const double before = panel_stats(m, N).lap;
    std::vector<std::int32_t> values;
    std::vector<Finding> outside;
    int lowered = 0;
    switch (q.rule) {
    case Rule::scale: values = scaled_values(m, N, q.field, first, last, q.amount); break;
    case Rule::smooth: values = smoothed_values(m, N, q.field, first, last, static_cast<int>(q.amount)); break;
    case Rule::feasible: {
        // A game given with --game goes before the one found with the file. The two limits are
        // settled separately: --brake-g alone replaces the game's braking limit and leaves the
        // other to the game, and the rule fails only when one of them has no source at all.
        const std::optional<GameCode> game = q.game ? q.game : game_found_with(t.path);
        const CheckLimits limits = game_limits(game);
        const std::optional<double> brake = q.brake_g ? q.brake_g : limits.brake_g;
        const std::optional<double> accel = q.accel_g ? q.accel_g : limits.accel_g;
        if (!brake || !accel) {
            error = dos::shown_path(t.path) +
                    ": no game's executable found with it; give --game or --brake-g and --accel-g";
            return false;
        }
        FeasibleSpeeds f = feasible_speeds(m, N, first, last, *brake, *accel);
        values = std::move(f.values);
        // Findings that depend on records outside the range; they do not fail the file but are
        // added to its line of news.
        outside = std::move(f.outside);
        lowered = f.lowered;
        break;
    }
    }
    for (std::size_t k = 0; k < values.size(); ++k) {
        // values[k] belongs to the k-th record from first, and lap_index leads an index past N - 1
        // back to the start of the lap. The rules return a complete vector, so no new value is
        // worked out from a table that is already half changed.
        std::int32_t& v = m[lap_index(first + static_cast<int>(k), N)][q.field];
        // Compared before the assignment; a rule that leaves every value as it was keeps changed
        // false, and run then does not rewrite the file in place.
        out.changed |= v != values[k];
        v = values[k];
    }
    const double after = panel_stats(m, N).lap;
    // Back to records counted from 1. For a range across the start/finish B is smaller than A:
    // first 95 and last 104 of 100 read as 96 to 5.
    const int A = first + 1, B = lap_index(last, N) + 1;
    switch (q.rule) {
    case Rule::scale: out.line = scale_news(q.field, q.amount, A, B, before, after); break;
    case Rule::smooth: out.line = smooth_news(static_cast<int>(q.amount), A, B, before, after); break;
    case Rule::feasible: out.line = feasible_news(A, B, lowered, before, after); break;
    }
    for (const Finding& f : outside) {
        out.line += ' ';
        out.line += outside_warning_news(f, N);
    }
    out.line = dos::shown_path(t.path) + ": " + out.line;

    // An export is written anew; an LP file keeps the bytes around its records.
    std::optional<std::string> bytes = line.format ? std::string() : read_input(t.path, error);
    if (!bytes) return false;
    out.bytes = encoded(m, N, *bytes, line.format);
    return true;
}

// False (the usage line printed) for a request the command cannot take.
bool refused(const std::string& line) {
    usage(SHAPE, line);
    return false;
}

bool parse(const Arguments& args, Request& q) {
    std::optional<double> scale, smooth;
    std::string quantity = "speed", game;
    // Stops at the first option that is refused. run returns 2 without a word of its own, so the
    // message has to come from the option helpers or from refused.
    if (!ranged_option(SHAPE, args, "--scale", -50, 50, false, scale) ||
        !ranged_option(SHAPE, args, "--smooth", 1, 50, true, smooth) ||
        !positive_option(SHAPE, args, "--brake-g", q.brake_g) || !positive_option(SHAPE, args, "--accel-g", q.accel_g) ||
        !choice_option(SHAPE, args, "--quantity", {"speed", "coriolis", "position"}, quantity) ||
        !choice_option(SHAPE, args, "--game", {"indycar", "nascar", "nascar2"}, game))
        return false;
    // Counts the rules given: none and more than one are both refused, so the choice below is
    // unambiguous.
    const int rules = (scale ? 1 : 0) + (smooth ? 1 : 0) + (args.flag("--feasible") ? 1 : 0);
    if (rules != 1) return refused("shape wants one of --scale P, --smooth R and --feasible");
    q.rule = scale ? Rule::scale : smooth ? Rule::smooth : Rule::feasible;
    q.amount = scale ? *scale : smooth ? *smooth : 0;
    // Can be judged only after the rule is known; the limits would otherwise be ignored without a
    // word.
    if ((q.brake_g || q.accel_g) && q.rule != Rule::feasible)
        return refused("--brake-g and --accel-g go with --feasible");
    for (int f = 0; f < 3; ++f)
        if (quantity == QUANTITY[f]) q.field = f;
    if (q.rule == Rule::feasible && q.field != SPEED) return refused("--feasible shapes speeds only");
    if (!game.empty()) q.game = game_of_word(game);
    if (const std::string* r = args.value("--records")) {
        q.records = records_of(*r);
        if (!q.records) return refused("--records wants A-B with 1 <= A <= B, not '" + *r + "'");
    }
    if (const std::string* k = args.value("--corner")) {
        int K = 0;
        char end = 0;
        // Reads like records_of: "3" converts one item, "3a" two and is refused, and so is 0.
        if (std::sscanf(k->c_str(), "%d%c", &K, &end) != 1 || K < 1)
            return refused("--corner wants a corner's number from 1, not '" + *k + "'");
        q.corner = K;
    }
    if (q.records && q.corner) return refused("give --records or --corner, not both");
    return true;
}

int run(const Arguments& args) {
    Request q;
    if (!parse(args, q)) return 2;
    const std::string* out = args.value("-o");
    const bool in_place = args.flag("--in-place");
    if (args.operands.empty()) return usage(SHAPE, "shape wants a file, a track or a game directory");
    if (!out && !in_place) return usage(SHAPE, "shape writes with -o OUT or --in-place");
    if (out && in_place) return usage(SHAPE, "give -o OUT or --in-place, not both");
    if (out && out->empty()) return usage(SHAPE, "-o wants a file");

    int status = 0;
    std::vector<Target> targets;
    for (const std::string& path : args.operands) {
        std::string error;
        if (!targets_of(path, targets, error)) {
            report(error);
            status = 1;
        }
    }
    // Counts files, not operands, so it has to follow the expansion: a track directory holding a
    // single LP file may be used with -o. At this point nothing has been written.
    if (out && targets.size() != 1) return usage(SHAPE, "-o takes the shape of one file; give --in-place for more");

    // The files of a game's track are replaced as the editor's save
    // replaces them: together, in one backup set of the track, and not while
    // an editor has the track open; the others each on its own.
    struct TrackShapes {
        TrackFile place;
        std::vector<backups::NewFile> files;
        std::vector<std::string> lines;
    };
    // Keyed by the track's path, so files of one track come together even when they were named as
    // separate operands.
    std::map<std::string, TrackShapes> tracks;
    for (const Target& t : targets) {
        Shaped shaped;
        std::string error;
        if (!shape_file(t, q, shaped, error)) {
            report(error);
            status = 1;
            continue;
        }
        // Looks at the destination, not the source: -o into a game's track goes through the lock
        // and the backup just as --in-place does.
        const std::optional<TrackFile> in_track = track_file_at(out ? *out : t.path);
        // With -o the file is written even if the shape changed nothing. In place, an unchanged
        // file skips both writes and only its line is printed.
        if (in_track && (out || shaped.changed)) {
            // try_emplace leaves an entry that is already there alone, so later files of the track
            // are added to the earlier ones.
            TrackShapes& shapes = tracks.try_emplace(in_track->track, TrackShapes{*in_track, {}, {}}).first->second;
            shapes.files.push_back({in_track->name, std::move(shaped.bytes)});
            // The line is kept, not printed, because it may appear only once the replacement has
            // worked.
            shapes.lines.push_back(std::move(shaped.line));
            continue;
        }
        if ((out || shaped.changed) && !write_output(out ? *out : t.path, shaped.bytes, error)) {
            report(error + "; it is as it was");
            status = 1;
            continue;
        }
        std::printf("%s\n", shaped.line.c_str());
    }
    // Taken once, so the sets of all tracks shaped in this run get the same time.
    const dos::CalendarTime now = dos::local_calendar_time();
    for (auto& [track, shapes] : tracks) {
        // Declared inside the loop, so each track's hold ends with its turn. A track that cannot
        // be locked sets status 1 and is left out, without keeping the others from being written.
        std::optional<TrackLockHold> hold;
        const auto key = track_key_of(track);
        if (key && !lock_for_writing(shapes.place.program, track, *key, hold)) {
            status = 1;
            continue;
        }
        const backups::Replaced r = backups::replace_in_track(
            usable_backups_path(shapes.place.program, track).value_or(""), track, shapes.files, now);
        for (std::size_t k = 0; k < shapes.files.size(); ++k) {
            // The path is rebuilt with track_path because the failures are listed by path; a file
            // not among them was dealt with and gets its line of news.
            const std::string path = backups::track_path(track, shapes.files[k].name);
            const auto failed = std::find_if(r.unwritten.begin(), r.unwritten.end(),
                                             [&](const backups::Replaced::Unwritten& f) { return f.path == path; });
            if (failed == r.unwritten.end()) {
                std::printf("%s\n", shapes.lines[k].c_str());
                continue;
            }
            report(dos::shown_path(path) +
                   (r.backed_up ? ": cannot be written: " + dos::error_text(failed->error) : ": cannot be backed up") +
                   "; it is as it was");
            status = 1;
        }
    }
    // A failed flush means that lines of news were lost, so it gives status 1 even when each file
    // was written.
    return std::fflush(stdout) == 0 ? status : 1;
}

}  // namespace

const Command SHAPE = {
    "shape",
    "shape PATH... (--scale P | --smooth R | --feasible [--brake-g B] [--accel-g A])\n"
    "                    [--quantity speed|coriolis|position] [--records A-B | --corner K]\n"
    "                    [-o OUT | --in-place] [--game indycar|nascar|nascar2]",
    "scale, smooth or make feasible a range of racing lines, as the editor's % ~ b",
    "Applies one of the editor's shaping rules to LP files and exports (in their own format), to\n"
    "the LP files of a track directory (N from race.lp) or of every track of a game directory, and\n"
    "prints a line per file of what it did and the lap time before and after. The edges of the\n"
    "range are feathered: the change fades in and out over up to 20 records at each end.\n"
    "  --scale P          scale the quantity by P per cent, -50 to 50\n"
    "  --smooth R         draw each record toward the triangular mean of the R records on each\n"
    "                     side (around the lap), R from 1 to 50\n"
    "  --feasible         lower the speeds, each as little as it takes, until no pair brakes or\n"
    "                     accelerates beyond the limits (the game's, as check takes them, or\n"
    "                     --brake-g B and --accel-g A); a warning that depends on a record\n"
    "                     outside the range is named\n"
    "  --quantity Q       speed (default), coriolis or position; --feasible takes speed only\n"
    "  --records A-B      the range, records A to B from 1 (default: the whole lap)\n"
    "  --corner K         the range of corner K, as 'tarvik-lp corners' numbers them\n"
    "  -o OUT             write the one file shaped to OUT\n"
    "  --in-place         replace each file as the editor's save does: whole or not at all, a\n"
    "                     track's files together, their old bytes first kept in one backup set\n"
    "                     of the track (tarvik-lp backups); not while an editor has the track open\n"
    "  --game G           the game whose limits --feasible takes (default: the game of the\n"
    "                     executable found with the file)\n"
    "Exit status: 0 done, 1 trouble with a file (named; nothing of it written), 2 usage.\n",
    OPTIONS, run};

}  // namespace lp_tool
