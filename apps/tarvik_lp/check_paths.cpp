/*
 * Checks LP files and exports, singly or by track or game directory, and writes the findings as
 * text or JSON. check_paths hands each path to one Checker, which sorts it by kind and works
 * downwards: a game directory to its tracks, a track to its slots, a file to its records. All of
 * it appends to one CheckReport, so findings stand in the order in which the paths were visited. A
 * problem with one path becomes a finding and the remaining paths are still checked. Notes are
 * gathered apart from the findings, and neither writer prints them; that is left to the caller.
 */
#include "check_paths.h"

#include <algorithm>

#include "data/exports.h"
#include "data/json.h"
#include "data/lp_codec.h"
#include "files.h"
#include "files/game_detection.h"
#include "platform/dosfile.h"
#include "platform/host_dirs.h"
#include "platform/host_files.h"
#include "platform/shown_path.h"

namespace lp_tool {

namespace {

// Holds references only: the request and the report have to outlive it. Limits and the game are
// passed down as arguments, so nothing from one path carries over to the next except what is in
// the report.
class Checker {
public:
    Checker(const CheckRequest& request, CheckReport& report) : request_(request), report_(report) {}

    void path(const std::string& path) {
        switch (dos::host_path_kind(path)) {
        case dos::HostPathKind::MISSING: whole(path, Severity::ERROR, "unreadable", "no such file or directory"); return;
        case dos::HostPathKind::DIRECTORY: directory(path); return;
        // Whatever is neither missing nor a directory is tried as a file. The limits are worked
        // out first, so the note about an unknown game can appear even for a file that then cannot
        // be read.
        default: file(path, limits_for(path)); return;
        }
    }

private:
    const CheckRequest& request_;
    CheckReport& report_;

    // A finding about a file or directory as a whole: record 0 and field -1 are the marks by which
    // the writers leave out the record and the quantity.
    void whole(const std::string& path, Severity severity, const char* kind, const std::string& text) {
        report_.findings.push_back({path, 0, -1, severity, kind, text});
    }
    void found(const std::string& path, const std::vector<Finding>& findings) {
        for (const Finding& f : findings)
            report_.findings.push_back(
                {path, f.record + 1, f.field, f.severity, finding_kind_word(f.kind), finding_text(f)});
    }

    // --game, or the game of the executable found with the path.
    std::optional<GameCode> game_for(const std::string& path) {
        // Each call that finds no game adds a note, so callers ask once per path and pass the
        // answer on.
        if (request_.game) return request_.game;
        if (const auto game = game_found_with(path)) return game;
        report_.notes.push_back("note: " + dos::shown_path(path) +
                                ": no indycar.exe, nascar.exe or nascar2.exe found with it; braking and "
                                "accelerating are not checked (give --game)");
        return std::nullopt;
    }

    CheckLimits limits_of(std::optional<GameCode> game) const {
        // The game's limits come first, and each limit set in the request then replaces its own
        // one alone.
        CheckLimits limits = game_limits(game);
        if (request_.brake_g) limits.brake_g = request_.brake_g;
        if (request_.accel_g) limits.accel_g = request_.accel_g;
        if (request_.coriolis_spike) limits.coriolis_spike = request_.coriolis_spike;
        return limits;
    }
    CheckLimits limits_for(const std::string& path) { return limits_of(game_for(path)); }

    // The records of a file holding `held` of them that are checked, N
    // from -n or the track: those it holds, a closed lap only when it holds them all.
    void records(const std::string& path, const MTRX& m, int N, long long held, const CheckLimits& limits) {
        // Only an N asked for in the request is warned about here. With 500 records held and 600
        // asked for, the warning is given, 500 are checked and the lap is not treated as closed;
        // with 400 asked for, 400 are checked and it is.
        if (request_.N && N > held)
            report_.notes.push_back("warning: " + dos::shown_path(path) + " holds " + std::to_string(held) +
                                    " records; only those are checked");
        const int checked = static_cast<int>(std::min<long long>(N, held));
        found(path, check_table(m, checked, limits, held >= N));
    }

    // An LP file. In a track, race_count is race.lp's count field, which
    // the game takes as the records of every file; `of_race` marks race.lp itself.
    void lp(const std::string& path, const std::string& bytes, const CheckLimits& limits,
            std::optional<long long> race_count = std::nullopt, bool of_race = false) {
        // race.lp is not compared with a count that came from itself.
        found(path, check_lp_file(bytes, of_race ? std::nullopt : race_count));
        const long long count = lp_count_field(bytes);
        if (count < 0) return;
        // A file is 4 bytes of head and 12 bytes a record, so 6004 bytes hold 500 records. The
        // division drops an incomplete record at the end: 6010 bytes are still 500.
        const long long held = static_cast<long long>((bytes.size() - 4) / 12);
        // The file's own count field is used when it lies between MIN_RECORDS and RECORDS;
        // otherwise N is what the file holds, up to RECORDS. The two lines below override that,
        // first with the track's count from race.lp, then with the N of the request, which
        // therefore wins over everything.
        long long N = count >= MIN_RECORDS && count <= RECORDS ? count : std::min<long long>(held, RECORDS);
        if (race_count) N = *race_count;
        if (request_.N) N = *request_.N;
        // Too few records for the table checks; the findings about the file itself are already in
        // the report.
        if (N < MIN_RECORDS) return;
        auto m = new_table();
        decode_lp(bytes, static_cast<int>(N), *m);
        records(path, *m, static_cast<int>(N), held, limits);
    }

    std::optional<std::string> read(const std::string& path) {
        std::string error;
        auto bytes = read_input(path, error);
        // Counted before the result is looked at, so unreadable files are part of the total too.
        ++report_.files;
        // The path has a field of its own in the finding, so its text and the two characters after
        // it are cut from the front of the message. This relies on read_input beginning its errors
        // with the path; substr throws when the message is shorter than the cut.
        if (!bytes) whole(path, Severity::ERROR, "unreadable", error.substr(path.size() + 2));
        return bytes;
    }

    void file(const std::string& path, const CheckLimits& limits) {
        const auto bytes = read(path);
        if (!bytes) return;
        // No export format means that the file is taken for an LP file.
        const std::optional<ExportFormat> format = export_format_of_file(path, *bytes);
        if (!format) {
            // A file given by itself gets no count from race.lp, even when it lies in a track
            // directory: its own count field decides unless the request sets N.
            lp(path, *bytes, limits);
            return;
        }
        const ExportReading r = read_export(*bytes, *format);
        if (!r.table) {
            whole(path, Severity::ERROR, "unreadable", r.error);
            return;
        }
        for (const std::string& w : r.warnings) report_.notes.push_back("warning: " + dos::shown_path(path) + ": " + w);
        records(path, *r.table, request_.N.value_or(r.records), r.records, limits);
    }

    // Returns the name as the directory spells it, so that the path built from it opens the file
    // found; empty when there is none.
    static std::string entry(const std::vector<std::string>& names, const char* wanted) {
        for (const std::string& n : names)
            if (dos::same_name(n, wanted)) return n;
        return "";
    }

    void directory(const std::string& path) {
        const auto names = dos::list_host_directory(path);
        if (!names) {
            whole(path, Severity::ERROR, "unreadable", with_reason("cannot be read"));
            return;
        }
        const std::string tracks = entry(*names, "tracks");
        // Tested before the LP files, so a directory that has both is taken as a game directory. A
        // plain file called tracks does not count, and the search goes on with the LP files.
        if (!tracks.empty() && dos::host_path_kind(joined(path, tracks)) == dos::HostPathKind::DIRECTORY) {
            game(path, joined(path, tracks));
        } else if (holds_lp_files(*names)) {
            // The game is needed for the slots as well as for the limits. Calling limits_for here
            // would look for it a second time and repeat the note.
            const std::optional<GameCode> g = game_for(path);
            track(path, *names, g, limits_of(g));
        } else {
            whole(path, Severity::ERROR, "unreadable",
                  "neither a track directory (no LP files) nor a game directory (no tracks directory)");
        }
    }

    void game(const std::string& path, const std::string& tracks) {
        // Settled once for all the tracks below, so an unknown game gives one note and not one per
        // track.
        std::optional<GameCode> g = request_.game ? request_.game : files::game_in_directory(path);
        if (!g) g = game_for(path);  // the note
        const CheckLimits limits = limits_of(g);
        const auto entries = dos::list_host_directory(tracks);
        if (!entries) {
            whole(tracks, Severity::ERROR, "unreadable", with_reason("cannot be read"));
            return;
        }
        bool any = false;
        for (const std::string& e : *entries) {
            const std::string dir = joined(tracks, e);
            if (dos::host_path_kind(dir) != dos::HostPathKind::DIRECTORY) continue;
            const auto inside = dos::list_host_directory(dir);
            // Entries without LP files are passed over without a finding of their own; the warning
            // after the loop comes only when no track was left.
            if (!inside || !holds_lp_files(*inside)) continue;
            track(dir, *inside, g, limits);
            any = true;
        }
        if (!any) whole(tracks, Severity::WARNING, "missing", "no track directory here holds LP files");
    }

    // Every LP file of the game's slots; the records of each as the game
    // reads them, N from race.lp.
    void track(const std::string& path, const std::vector<std::string>& names, std::optional<GameCode> game,
               const CheckLimits& limits) {
        constexpr int RACE = 9;
        // An unknown game gets all ten slots, so that a tenth file, if there is one, is checked
        // too.
        const int slots = game ? files_of_game(*game) : 10;
        // Indexed by slot number, which starts at 1; element 0 stays unused.
        std::array<std::string, 11> files;
        for (int slot = 1; slot <= 10; ++slot) files[slot] = entry(names, filenames[static_cast<std::size_t>(slot)]);

        std::optional<std::string> race;
        std::optional<long long> race_count;
        if (!files[RACE].empty()) {
            // Read ahead of the loop because its count applies to the files of the slots before it
            // as well. The bytes are kept for its own turn: a second read would count the file
            // twice and report a failure twice.
            race = read(joined(path, files[RACE]));
            const long long count = race ? lp_count_field(*race) : -1;
            // A count outside the range is not handed on, and each file then goes by its own count
            // field.
            if (count >= MIN_RECORDS && count <= RECORDS) race_count = count;
        } else {
            whole(joined(path, filenames[RACE]), Severity::ERROR, "missing",
                  "missing; the game takes the record count of the track from it");
        }
        for (int slot = 1; slot <= slots; ++slot) {
            // A missing file has no spelling on disk, so the finding names it by the slot's
            // standard name.
            const std::string file = joined(path, files[slot].empty() ? filenames[static_cast<std::size_t>(slot)] : files[slot]);
            // When race.lp is missing or unreadable its finding is already made, so its turn
            // passes in silence.
            if (slot == RACE) {
                if (race) lp(file, *race, limits, race_count, true);
                continue;
            }
            if (files[slot].empty()) {
                // Without a known game a tenth slot is no game's need.
                if (game || slot < 10) whole(file, Severity::WARNING, "missing", "missing");
                continue;
            }
            if (const auto bytes = read(file)) lp(file, *bytes, limits, race_count);
        }
    }
};

std::string plural(int n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

}  // namespace

int CheckReport::count(Severity s) const {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                          [s](const ReportedFinding& f) { return f.severity == s; }));
}

CheckReport check_paths(const std::vector<std::string>& paths, const CheckRequest& request) {
    CheckReport report;
    Checker checker(request, report);
    for (const std::string& p : paths) checker.path(p);
    return report;
}

// One line per finding, then a line with the totals. A finding in record 12 begins "PATH:12:
// error: "; one about the whole file leaves the number out and begins "PATH: error: ".
std::string check_report_txt(const CheckReport& report) {
    std::string out;
    for (const ReportedFinding& f : report.findings) {
        out += dos::shown_path(f.path);
        if (f.record > 0) {
            out += ':';
            out += std::to_string(f.record);
        }
        out += f.severity == Severity::ERROR ? ": error: " : ": warning: ";
        out += f.text;
        out += '\n';
    }
    const int errors = report.count(Severity::ERROR), warnings = report.count(Severity::WARNING);
    const std::string in = " in " + plural(report.files, "file");
    // Only the severities that occur are named: one error and two warnings in three files end as
    // "1 error and 2 warnings in 3 files".
    if (errors == 0 && warnings == 0) out += "no findings" + in + "\n";
    else if (warnings == 0) out += plural(errors, "error") + in + "\n";
    else if (errors == 0) out += plural(warnings, "warning") + in + "\n";
    else out += plural(errors, "error") + " and " + plural(warnings, "warning") + in + "\n";
    return out;
}

// Has the same findings and totals as the text, but the path is quoted as it was given and not
// passed through shown_path.
std::string check_report_json(const CheckReport& report) {
    std::string out = "{\n  \"files\": " + std::to_string(report.files) +
                      ",\n  \"errors\": " + std::to_string(report.count(Severity::ERROR)) +
                      ",\n  \"warnings\": " + std::to_string(report.count(Severity::WARNING)) + ",\n  \"findings\": [";
    for (std::size_t k = 0; k < report.findings.size(); ++k) {
        const ReportedFinding& f = report.findings[k];
        // The separator goes before each entry, with a comma from the second on, so none trails
        // after the last. An absent record or quantity is written as null, which keeps the same
        // keys in every entry.
        out += std::string(k ? ",\n" : "\n") + "    {\"path\": " + json_quoted(f.path) +
               ", \"record\": " + (f.record > 0 ? std::to_string(f.record) : "null") +
               ", \"quantity\": " + (f.field >= 0 ? json_quoted(QUANTITY[f.field]) : "null") +
               ", \"severity\": \"" + (f.severity == Severity::ERROR ? "error" : "warning") +
               "\", \"kind\": " + json_quoted(f.kind) + ", \"text\": " + json_quoted(f.text) + "}";
    }
    // An empty list closes on the line it was opened on, as "findings": [].
    out += report.findings.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

}  // namespace lp_tool
