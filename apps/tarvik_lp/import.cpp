// tarvik-lp import: an export of tarvik-lp or the editor back into an LP file.
#include "command.h"
#include "data/exports.h"
#include "data/lp_codec.h"
#include "files.h"
#include "files/program_files.h"
#include "game_dirs.h"
#include "platform/host_dirs.h"
#include "platform/shown_path.h"

namespace lp_tool {

// Reads one export and writes its records as an LP file. The text is parsed in full and anything
// doubtful about its record count is gathered before the lock is taken, so a refusal up to there
// leaves the target untouched. Doubts stop the run under --strict and are warnings otherwise. The
// lock is then held through the write, and the output goes through write_output, which keeps a
// backup when the target belongs to a track.
extern const Command IMPORT;

namespace {

constexpr Option OPTIONS[] = {{"-n", true}, {"-o", true}, {"--format", true}, {"--strict", false}};

// What may mean records were lost on the way: an export without its footer,
// and a count that differs from the -n asked for or from the LP file the
// import replaces.
std::vector<std::string> count_doubts(const std::string& path, const ExportReading& r, std::optional<int> N,
                                      const std::string& out) {
    // The doubts are collected rather than printed, because run decides whether they are errors or
    // warnings.
    std::vector<std::string> doubts;
    // Other warnings are not about lost records; run prints them itself and --strict does not
    // refuse them.
    for (const std::string& w : r.warnings)
        if (w == NO_FOOTER) doubts.push_back(dos::shown_path(path) + ": " + w);
    const int writes = N.value_or(r.records);
    // run has already refused an -n above the export's records, so a difference here means fewer
    // are written: 1800 records with -n 1700 raises a doubt, -n 1800 does not.
    if (N && *N != r.records)
        doubts.push_back(dos::shown_path(path) + ": holds " + std::to_string(r.records) + " records; -n " +
                         std::to_string(*N) + " writes " + std::to_string(*N) + ".");
    LpFile old;
    std::string not_lp;
    // The tests depend on their order: `old` has a usable count only once read_lp_file has
    // returned true. A target that is missing or is not an LP file raises no doubt, and the text
    // in `not_lp` is dropped. Replacing a file that counts 1800 with 1750 records does raise one.
    if (dos::host_path_kind(out) == dos::HostPathKind::FILE && read_lp_file(out, old, not_lp) && old.count != writes)
        doubts.push_back(dos::shown_path(path) + ": writes " + std::to_string(writes) + " records; " +
                         dos::shown_path(out) + ", which it replaces, counts " + count_text(old.count) + ".");
    return doubts;
}

int run(const Arguments& args) {
    std::optional<int> N;
    std::string word;
    // `word` stays empty without --format, which is how the choice of format below knows to look
    // at the content.
    if (!record_count_option(IMPORT, args, N) || !choice_option(IMPORT, args, "--format", {"txt", "csv", "json"}, word))
        return 2;
    if (args.operands.size() != 1)
        return usage(IMPORT, args.operands.empty() ? "import wants a file" : "import wants one file, not several");
    const std::string* out = args.value("-o");
    if (!out || out->empty()) return usage(IMPORT, "import wants -o OUT.lp");
    const std::string& path = args.operands[0];

    std::string error;
    const auto text = read_input(path, error);
    if (!text) {
        report(error);
        return 1;
    }
    // Without --format, a file that begins as no export does is taken for
    // a TXT export, the editor's own, and refused as one.
    const ExportFormat format = word.empty() ? export_format_of_text(*text).value_or(ExportFormat::TXT)
                                             : *export_format_of_word(word);
    const ExportReading r = read_export(*text, format);
    if (!r.table) {
        report(dos::shown_path(path) + ": " + r.error);
        return 1;
    }
    // Stricter than records_to_use, which reads missing records as 0: here they would be written
    // into the LP file as if they were data.
    if (N && *N > r.records) {
        report(dos::shown_path(path) + ": holds " + std::to_string(r.records) + " records, fewer than -n " +
               std::to_string(*N));
        return 1;
    }
    // Has to run before the write, since it compares with the count of the file about to be
    // replaced.
    const std::vector<std::string> doubts = count_doubts(path, r, N, *out);
    if (args.flag("--strict") && !doubts.empty()) {
        // All doubts are reported, not just the first, and the run ends before any lock is taken.
        for (const std::string& d : doubts) report(d);
        return 1;
    }
    // Onto a file of a track: not while the editor has it, and held against it.
    std::optional<TrackLockHold> hold;
    // `hold` outlives this block, so the track stays locked until run returns. A target outside a
    // track, or a track without a key, is written without a lock.
    if (const auto track = track_file_at(*out)) {
        const auto key = track_key_of(track->track);
        if (key && !lock_for_writing(track->program, track->track, *key, hold)) return 1;
    }
    // Warnings wait until the lock is settled, so a run refused because of an open editor reports
    // that alone.
    for (const std::string& d : doubts) warn(d);
    // The missing footer is already among the doubts and would otherwise be warned of twice.
    for (const std::string& w : r.warnings)
        if (w != NO_FOOTER) warn(dos::shown_path(path) + ": " + w);
    // -n is at most the export's record count by now, so each record written comes from the
    // export.
    if (!write_output(*out, encode_lp(*r.table, N.value_or(r.records)), error)) {
        report(error);
        return 1;
    }
    return 0;
}

}  // namespace

// The "not read" footer in the help text still matters to count_doubts: its absence is what
// --strict refuses.
const Command IMPORT = {
    "import", "import FILE [-n N] -o OUT.lp [--format txt|csv|json] [--strict]",
    "an export read back into an LP file",
    "Reads an export of tarvik-lp export (txt, csv or json) or of the editor (txt) and writes its\n"
    "records as an LP file. Anything else is refused, naming the line that is not as the export\n"
    "writes it, and nothing is written.\n"
    "  -n N       records to write, 10 to 2420 (default: all the export's records)\n"
    "  -o OUT     the LP file to write; it is replaced only once it is complete (a track's\n"
    "             file not while the editor has the track open)\n"
    "  --format   the export's format (default: known by its first line)\n"
    "  --strict   refuse, instead of warning, an export without its footer and a count that\n"
    "             differs from -n or from the LP file OUT replaces\n"
    "txt: the two head lines, a line per record numbered from 1 with its three values, then the\n"
    "export's footer (which is not read; without it a warning says records may be missing); a\n"
    "file whose last line has no line end is cut and refused. csv: the head line names the\n"
    "columns; the raw values are read where they agree with the display values (the raw value\n"
    "rounded to the display's decimals), the display values where there are no raw columns or\n"
    "where a spreadsheet changed them (a warning counts those records); extra columns, quotes,\n"
    "CR LF and a byte-order mark are taken. json: the raw values, each display value agreeing\n"
    "with its raw value.\n",
    OPTIONS, run};

}  // namespace lp_tool
