// tarvik-lp report: a static HTML report of a track or a whole game.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "check_paths.h"
#include "command.h"
#include "data/game_report.h"
#include "files.h"
#include "files/backups.h"
#include "files/program_files.h"
#include "game_dirs.h"
#include "platform/dosfile.h"
#include "platform/host_dirs.h"
#include "platform/os_files.h"
#include "platform/shown_path.h"

namespace lp_tool {

// Builds a static HTML report from one track directory or from all tracks of a game.
// track_directories decides which of the two the path is, read_track gathers the lines, their kept
// originals and the findings of each track, and run then writes one page per track and the index.
// The report structures only point at the record tables, so the TrackFiles that own them must stay
// alive until the last page is written. Unreadable LP files do not stop the report, but a page
// that cannot be written does.
extern const Command REPORT;

namespace {

constexpr Option OPTIONS[] = {{"-o", true}};

// A track's tables, owned here while the report's pages refer to them.
struct TrackFiles {
    ReportTrack track;
    // The ReportFile entries in track hold raw pointers to these tables. Each table has its own
    // heap allocation, so its address stays the same when this vector grows or the whole
    // TrackFiles is moved.
    std::vector<std::unique_ptr<MTRX>> tables;
};

// The first line of the track's TRKID.txt, where it has one.
std::string track_name(const std::string& dir, const std::string& id) {
    const std::string txt = entry_named(dir, id + ".txt");
    std::string error;
    const auto bytes = txt.empty() ? std::nullopt : read_input(joined(dir, txt), error);
    if (!bytes) return id;
    // With no line end in the file, find_first_of gives npos and substr takes the whole text. An
    // empty first line falls back to the id, as a missing or unreadable file does.
    const std::string first = bytes->substr(0, bytes->find_first_of("\r\n"));
    return first.empty() ? id : first;
}

// The original backup set of the track, where the program directory of its
// game keeps one: its directory and its files, none of them through a link.
struct OriginalSet {
    std::string directory;
    std::vector<std::string> files;
};
OriginalSet original_set(const std::string& game, const std::string& track_dir) {
    std::string program, error;
    const auto key = track_key_of(track_dir);
    // A track outside a game, a name that gives no key or a game without a program directory all
    // lead to an empty set, and the track is then reported without originals.
    if (game.empty() || !key || !program_directory(game, program, error)) return {};
    const std::string relative = std::string("backups/") + *key + "/" + backups::ORIGINAL;
    // The way below the program directory is checked before anything in the set is listed; if it
    // is not clear, the set counts as absent.
    if (dos::os::way_below(program, relative) != dos::os::Way::CLEAR) return {};
    const std::string set = joined(backups_path(program, *key), backups::ORIGINAL);
    if (dos::host_path_kind(set) != dos::HostPathKind::DIRECTORY) return {};
    return {set, backups::files_of(set)};
}

// The name of an original set's file that is this LP file's, or none.
std::string kept_file(const OriginalSet& original, const std::string& name) {
    for (const std::string& f : original.files)
        if (dos::same_name(f, name)) return f;
    return "";
}

TrackFiles read_track(const std::string& dir, const std::string& game) {
    TrackFiles t;
    t.track.id = base_name(dir);
    t.track.name = track_name(dir, t.track.id);
    const OriginalSet original = original_set(game, dir);
    // Slots run from 1 to 10, so the files stand in slot order in the report however the directory
    // lists them.
    for (int slot = 1; slot <= 10; ++slot) {
        const std::string name = entry_named(dir, filenames[static_cast<std::size_t>(slot)]);
        if (name.empty()) continue;
        RacingLine line;
        std::string error;
        // What cannot be read is among the check's findings.
        if (!read_racing_line(joined(dir, name), std::nullopt, line, error)) continue;
        // The raw pointer is taken before the unique_ptr moves into tables; the move hands over
        // ownership and leaves the table where it is.
        ReportFile file{name, line.table.get(), line.records};
        t.tables.push_back(std::move(line.table));
        const std::string kept = kept_file(original, name);
        RacingLine before;
        // A missing or unreadable original just leaves the file without one; the error text is
        // dropped.
        if (!kept.empty() && read_racing_line(joined(original.directory, kept), std::nullopt, before, error)) {
            file.original = before.table.get();
            file.original_N = before.records;
            t.tables.push_back(std::move(before.table));
        }
        // push_back copies the entry, so it comes after the original's fields are filled in.
        t.track.files.push_back(file);
    }
    // The check goes over the whole directory with a default request, independently of the loop
    // above, so it also covers files that loop skipped.
    for (const ReportedFinding& f : check_paths({dir}, CheckRequest{}).findings)
        t.track.findings.push_back({base_name(f.path), f.record, f.field, f.severity == Severity::ERROR, f.text});
    return t;
}

// The track directories of PATH: itself, or those of its game's tracks
// directory; and the game directory, where there is one.
bool track_directories(const std::string& path, std::vector<std::string>& dirs, std::string& game,
                       std::string& error) {
    const auto names = dos::list_host_directory(path);
    if (!names) {
        error = dos::shown_path(path) + ": no such directory";
        return false;
    }
    const std::string tracks = entry_named(path, "tracks");
    // Tested before the path's own LP files, so a directory with a tracks directory counts as a
    // game even if LP files lie beside it.
    if (!tracks.empty() && dos::host_path_kind(joined(path, tracks)) == dos::HostPathKind::DIRECTORY) {
        game = path;
        auto entries = dos::list_host_directory(joined(path, tracks)).value_or(std::vector<std::string>{});
        // Directory listings come in no promised order; sorting makes the order of the tracks the
        // same on each run.
        std::sort(entries.begin(), entries.end());
        for (const std::string& e : entries) {
            const std::string dir = joined(joined(path, tracks), e);
            const auto inside = dos::list_host_directory(dir);
            if (inside && holds_lp_files(*inside)) dirs.push_back(dir);
        }
        if (dirs.empty()) error = dos::shown_path(path) + ": no track directory holds LP files";
        return !dirs.empty();
    }
    if (!holds_lp_files(*names)) {
        error = dos::shown_path(path) +
                ": neither a track directory (no LP files) nor a game directory (no tracks directory)";
        return false;
    }
    dirs.push_back(path);
    // A track lies two levels below its game: GAME/tracks/ID gives GAME. The path is made absolute
    // first because a relative one such as "." has no parents to strip. Nothing here checks that
    // the result is a game; original_set does so when it looks for the program directory.
    game = dos::host_parent(dos::host_parent(dos::host_absolute(path)));
    return true;
}

int run(const Arguments& args) {
    if (args.operands.size() != 1) return usage(REPORT, "report wants one track or game directory");
    const std::string* out = args.value("-o");
    if (!out) return usage(REPORT, "report wants -o DIR");
    std::vector<std::string> dirs;
    std::string game, error;
    if (!track_directories(args.operands[0], dirs, game, error)) {
        report(error);
        return 1;
    }
    std::vector<TrackFiles> read;
    for (const std::string& dir : dirs) read.push_back(read_track(dir, game));
    std::vector<ReportTrack> tracks;
    // Copies the ReportTrack but not the tables it points to: they still belong to read, which
    // therefore has to outlive the calls that make the pages.
    for (const TrackFiles& t : read) tracks.push_back(t.track);
    // Runs over all tracks at once and before t.page is used, both for the file names and for the
    // index.
    report_page_names(tracks);

    const std::string title = "Tarvik report: " + base_name(dos::host_absolute(args.operands[0]));
    if (!dos::make_host_directories(*out)) {
        report(dos::shown_path(*out) + ": cannot be made");
        return 1;
    }
    // The index last, so that it links only pages that are there.
    for (const ReportTrack& t : tracks) {
        if (!write_output(joined(*out, t.page), report_track_page(t, title), error)) {
            report(error);
            return 1;
        }
    }
    if (!write_output(joined(*out, "index.html"), report_index_page(tracks, title), error)) {
        report(error);
        return 1;
    }
    std::printf("%s: %zu track%s\n", dos::shown_path(joined(*out, "index.html")).c_str(), tracks.size(),
                tracks.size() == 1 ? "" : "s");
    return 0;
}

}  // namespace

const Command REPORT = {
    "report", "report PATH -o DIR",
    "a static HTML report of a track or a whole game",
    "A report of a track directory or of a whole game directory as static HTML pages in DIR\n"
    "(made when missing): index.html, a table of the tracks that sorts by any column, and a\n"
    "page per track with its files' lap times and speeds, the findings of check (each linked\n"
    "to its record on the curves), the corners of race.lp, its lap as a map where the line\n"
    "closes, and each file's three curves along the lap, with the original the program\n"
    "directory keeps of it (tarvik/backups/TRKID/original) in a lighter line. The pages need\n"
    "no network and no script to read.\n"
    "  -o DIR   the directory of the pages\n",
    OPTIONS, run};

}  // namespace lp_tool
