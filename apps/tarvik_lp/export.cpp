// tarvik-lp export: LP files in display units, as TXT, CSV or JSON.
#include <set>

#include "command.h"
#include "data/exports.h"
#include "data/txt_format.h"
#include "files.h"
#include "files/program_files.h"
#include "game_dirs.h"
#include "platform/host_dirs.h"
#include "platform/os_files.h"
#include "platform/shown_path.h"

namespace lp_tool {

// Reads LP files or exports and writes their records out as TXT, CSV or JSON text. The run first
// checks its arguments and settles each target name, then reads and formats all inputs in memory,
// and only after that takes a track's lock, makes the directory and writes. `targets` and `texts`
// run parallel to the operands, so text k belongs to target k. Bad input, a refused lock or a
// failed write ends in status 1.
extern const Command EXPORT;

namespace {

constexpr Option OPTIONS[] = {{"-n", true}, {"-o", true}, {"--format", true}};

// TXT leaves the switch by break, so the function returns on every path; CR LF line ends are put
// on the TXT form alone.
std::string exported(const MTRX& m, int N, ExportFormat format) {
    switch (format) {
    case ExportFormat::CSV: return format_csv(m, N);
    case ExportFormat::JSON: return format_json(m, N);
    case ExportFormat::TXT: break;
    }
    return to_crlf(format_txt(m, N));
}

// "tracks/daytona/race.lp" exported as json into "out/" is "out/race.json".
std::string output_in(const std::string& dir, const std::string& input, ExportFormat format) {
    std::string name = base_name(input);
    const std::size_t dot = name.rfind('.');
    // A dot at position 0 starts a name rather than an extension, so ".lp" becomes ".lp.json";
    // "race.v2.lp" loses its last part and becomes "race.v2.json".
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return joined(dir, name + "." + export_format_word(format));
}

int run(const Arguments& args) {
    std::optional<int> N;
    std::string word = "txt";
    if (!record_count_option(EXPORT, args, N) || !choice_option(EXPORT, args, "--format", {"txt", "csv", "json"}, word))
        return 2;
    // Dereferenced without a test because choice_option has let through one of the three words; a
    // word added to that list must also be known to export_format_of_word.
    const ExportFormat format = *export_format_of_word(word);
    if (args.operands.empty()) return usage(EXPORT, "export wants a file");
    const std::string* out = args.value("-o");
    if (out && out->empty()) return usage(EXPORT, "-o wants a file or a directory");
    // back() needs the check for an empty OUT above. A trailing separator means a directory even
    // when none exists yet; without it a missing "out" is taken as the name of a single file.
    const bool into_directory =
        out && (dos::os::is_separator(out->back()) || dos::host_path_kind(*out) == dos::HostPathKind::DIRECTORY);
    if (args.operands.size() > 1 && !into_directory)
        return usage(EXPORT, "several files export into a directory: give -o DIR/");

    std::vector<std::string> targets;
    std::set<std::string> seen;
    for (const std::string& input : args.operands) {
        // Without -o an empty string still takes the place, which keeps the indices in step with
        // the operands.
        targets.push_back(into_directory ? output_in(*out, input, format) : out ? *out : std::string());
        // "a/race.lp" and "b/race.lp" both lead to "out/race.txt"; the second insert fails and the
        // run stops before reading anything.
        if (into_directory && !seen.insert(targets.back()).second)
            return usage(EXPORT, "two of the files would export to " + dos::shown_path(targets.back()));
    }
    // Every input is read before anything is written: bad input writes nothing.
    std::vector<std::string> texts;
    int status = 0;
    for (const std::string& input : args.operands) {
        RacingLine line;
        std::string error;
        if (!read_racing_line(input, N, line, error)) {
            // The loop goes on after a bad file so that one run reports all of them; the return
            // after the loop keeps a shortened `texts` from being paired with the wrong targets.
            report(error);
            status = 1;
            continue;
        }
        texts.push_back(exported(*line.table, line.records, format));
    }
    if (status != 0) return status;
    // Into a track's export directory: not while the editor has the track, and held against it.
    std::optional<TrackLockHold> hold;
    // The first target speaks for all, since several targets share the one directory. `hold` is
    // declared outside the if so that the lock lasts until run returns.
    if (const auto track = out ? track_file_at(targets.front()) : std::nullopt) {
        const auto key = track_key_of(track->track);
        if (key && !lock_for_writing(track->program, track->track, *key, hold)) return 1;
    }
    // Made after the lock, so a run turned away by an open editor leaves no new directory behind.
    if (into_directory && !dos::make_host_directories(*out)) {
        report(with_reason(dos::shown_path(*out) + ": cannot be created"));
        return 1;
    }
    for (std::size_t k = 0; k < texts.size(); ++k) {
        std::string error;
        const std::optional<std::string> target = out ? std::optional<std::string>(targets[k]) : std::nullopt;
        // A failed write does not stop the remaining files; it only turns the status to 1.
        if (!write_output(target, texts[k], error)) {
            report(error);
            status = 1;
        }
    }
    return status;
}

}  // namespace

const Command EXPORT = {
    "export", "export FILE... [-n N] [-o OUT | -o DIR/] [--format txt|csv|json]",
    "the records in display units; txt is the editor's own export",
    "Writes the first N records of each file (an LP file or an export) in display units to OUT,\n"
    "into DIR/ (as NAME.txt, NAME.csv or NAME.json after each file's name), or to standard output.\n"
    "  -n N       records to write, 10 to 2420 (default: an LP file's count field, an export's\n"
    "             records)\n"
    "  -o OUT     the file to write; it is replaced only once it is complete\n"
    "  -o DIR/    the directory to write into (made when missing); several files need it\n"
    "             (a track's export directory not while the editor has the track open)\n"
    "  --format   txt (default): byte for byte the editor's TXT export, CR LF lines;\n"
    "             csv: a line per record, display and raw values;\n"
    "             json: the record count, both statistics and the records\n"
    "Nothing is written when any of the files is bad.\n",
    OPTIONS, run};

}  // namespace lp_tool
