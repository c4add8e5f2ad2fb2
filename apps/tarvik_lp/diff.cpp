// tarvik-lp diff: where two racing lines, or two tracks slot by slot, differ.
#include <cstdio>

#include "command.h"
#include "data/compare.h"
#include "data/json.h"
#include "data/txt_format.h"
#include "data/value_text.h"
#include "files.h"
#include "platform/dosfile.h"
#include "platform/host_dirs.h"
#include "platform/shown_path.h"

namespace lp_tool {

// Declared ahead of its definition because run and its option readers refer to it.
extern const Command DIFF;

namespace {

constexpr Option OPTIONS[] = {{"-n", true}, {"--format", true}};
// The exit statuses. TROUBLE has the value that usage returns, so returning either means the same
// to the calling shell.
constexpr int SAME = 0, DIFFERENT = 1, TROUBLE = 2;

// Indexed by field. The leading space is part of the text, so a unit is appended straight to its
// number, and the middle quantity simply gets nothing.
constexpr const char* UNIT[3] = {" mph", "", " ft"};

// Two files to compare; `b` names the lines of the report, as the
// difference is b - a.
struct Pair {
    std::string a, b;
};

// One pair compared.
struct Result {
    Pair pair;
    RacingLine a, b;
    int compared = 0;
    bool rounded = false;  // one side a TXT export: the other's values as its export rounds them
    Comparison c;
    // Equal values are not enough: files of 100 and 120 records that agree over the first 100
    // still count as different, and this is what makes the exit status 1.
    bool same() const { return c.same() && a.records == b.records; }
};

// The values of an LP file or of an exact export as a TXT export of them
// reads back: rounding alone is then no difference.
void round_as_txt(MTRX& m, int N) {
    // Takes the values through the export's own writer and reader, so the rounding is exactly the
    // one a real export has. If the text does not read back, m stays as it was. The whole table is
    // replaced, so only the first N records mean anything afterwards.
    ExportReading r = read_txt_export(format_txt(m, N));
    if (r.table) m = *r.table;
}

std::string signed_text(std::int64_t raw, int field) {
    const std::string t = short_value_text(raw, field);
    // Only a plus has to be added, for a value above 0; zero stays bare and a negative value keeps
    // the sign short_value_text gives it.
    return raw > 0 ? "+" + t : t;
}

std::string record_range(const DifferenceRun& run, int N) {
    const std::string first = std::to_string(run.first + 1);
    // last needs N because a run may cross the lap end. Indices count from 0 and the printed
    // numbers from 1, so a run of three from index 4 prints as 5-7.
    return run.length == 1 ? first : first + "-" + std::to_string(run.last(N) + 1);
}

// Gives a line for each run and then one summary line, which is there even when nothing differs.
// It relies on both tables being present, so it may be called only after compare has returned
// true.
std::string txt_of(const Result& r) {
    std::string out;
    const int N = r.compared;
    const MTRX &a = *r.a.table, &b = *r.b.table;
    const std::string path_a = dos::shown_path(r.pair.a), path_b = dos::shown_path(r.pair.b);
    for (const DifferenceRun& run : r.c.runs) {
        const int f = run.field;
        // The values read from a to b, matching the sign of the difference: where a is lower than
        // b at the peak, the difference printed is positive.
        const std::string values = short_value_text(a[run.peak][f], f) + " -> " + short_value_text(b[run.peak][f], f) + UNIT[f];
        out += path_b + ":" + record_range(run, N) + ": " + QUANTITY[f] + " differs by " + signed_text(run.least, f);
        // A run of one record has a single difference, so the range and the peak's record number
        // would only repeat it.
        if (run.length == 1) {
            out += std::string(UNIT[f]) + ": " + values + "\n";
            continue;
        }
        // When every record of the run differs by the same amount, the range shrinks to one
        // number.
        if (run.most != run.least) out += " to " + signed_text(run.most, f);
        out += UNIT[f];
        if (run.across_lap_end(N)) out += " across the lap end";
        out += "; most at " + std::to_string(run.peak + 1) + ": " + values + "\n";
    }
    std::string line = path_b + ": ";
    // With unequal counts only the shorter length was compared, and the wording says "the first N
    // records" so that the result is not taken for the whole of the longer file.
    const bool whole = r.a.records == r.b.records;
    const std::string span = whole ? "all " + std::to_string(N) + " records" : "the first " + std::to_string(N) + " records";
    if (r.c.same()) {
        line += "the same values as " + path_a + " in " + span;
    } else {
        line += "differs from " + path_a + " in " + std::to_string(r.c.differing) + " of " +
                (whole ? "" : "the first ") + std::to_string(N) + " records (";
        for (int f = 0; f < 3; ++f)
            line += std::string(f ? ", " : "") + QUANTITY[f] + " " + std::to_string(r.c.differing_by_field[f]);
        line += ")";
    }
    // Both counts are named here because the lengths alone make the pair different, even after a
    // line that says the values are the same.
    if (!whole)
        line += "; " + path_a + " holds " + std::to_string(r.a.records) + " records, " + path_b + " " +
                std::to_string(r.b.records);
    if (r.rounded) line += "; values compared as a TXT export rounds them";
    return out + line + "\n";
}

// The columns shared by the CSV rows and the JSON objects of a run.
struct RunFields {
    std::string first, last, records, least, most, peak, peak_a, peak_b, least_raw, most_raw, peak_a_raw, peak_b_raw;
};
// Turns one run into ready text for both machine formats, so that CSV and JSON cannot disagree on
// a number. Differences and peak values appear twice, as exact display values and as raw integers.
RunFields fields_of(const Result& r, const DifferenceRun& run) {
    const int f = run.field;
    const std::int32_t pa = (*r.a.table)[run.peak][f], pb = (*r.b.table)[run.peak][f];
    // Filled by position, and every member is a string, so two entries swapped here would still
    // compile and end up under each other's names. Keep this order in line with the declaration.
    return {std::to_string(run.first + 1),       std::to_string(run.last(r.compared) + 1),
            std::to_string(run.length),          exact_value_text(run.least, f),
            exact_value_text(run.most, f),       std::to_string(run.peak + 1),
            exact_value_text(pa, f),             exact_value_text(pb, f),
            std::to_string(run.least),           std::to_string(run.most),
            std::to_string(pa),                  std::to_string(pb)};
}

// Quotes a field only if it holds a comma, a quote or a line break, and doubles the quotes inside:
// a"b becomes "a""b".
std::string csv_field(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// Gives a row per run and nothing for a pair without runs, so in CSV two equal files show only
// through the exit status.
std::string csv_of(const Result& r) {
    std::string out;
    for (const DifferenceRun& run : r.c.runs) {
        const RunFields x = fields_of(r, run);
        // The order must match the header row that run writes. Only the path can hold a comma or a
        // quote of the user's making, so it alone goes through csv_field.
        out += csv_field(r.pair.b) + "," + QUANTITY[run.field] + "," + x.first + "," + x.last + "," + x.records + "," +
               x.least + "," + x.most + "," + x.peak + "," + x.peak_a + "," + x.peak_b + "," + x.least_raw + "," +
               x.most_raw + "," + x.peak_a_raw + "," + x.peak_b_raw + "\n";
    }
    return out;
}

// Gives one object of the "files" array, indented for its place there and without a comma or
// newline after it, as run puts those between the objects.
std::string json_of(const Result& r) {
    std::string out = "    {\"a\": " + json_quoted(r.pair.a) + ", \"b\": " + json_quoted(r.pair.b) +
                      ", \"a_records\": " + std::to_string(r.a.records) + ", \"b_records\": " +
                      std::to_string(r.b.records) + ", \"compared_records\": " + std::to_string(r.compared) +
                      ", \"rounded_as_txt\": " + (r.rounded ? "true" : "false") +
                      ", \"records_differing\": " + std::to_string(r.c.differing) +
                      ", \"records_differing_by_quantity\": {";
    for (int f = 0; f < 3; ++f)
        out += std::string(f ? ", " : "") + "\"" + QUANTITY[f] + "\": " + std::to_string(r.c.differing_by_field[f]);
    out += "},\n     \"runs\": [";
    for (std::size_t k = 0; k < r.c.runs.size(); ++k) {
        const DifferenceRun& run = r.c.runs[k];
        const RunFields x = fields_of(r, run);
        // The numbers go in unquoted, so what fields_of delivers must be valid JSON numbers: no
        // unit and no leading plus, which is why signed_text is not used there.
        out += std::string(k ? ",\n" : "\n") + "      {\"quantity\": \"" + QUANTITY[run.field] +
               "\", \"first_record\": " + x.first + ", \"last_record\": " + x.last + ", \"records\": " + x.records +
               ", \"across_lap_end\": " + (run.across_lap_end(r.compared) ? "true" : "false") +
               ", \"smallest_difference\": " + x.least + ", \"largest_difference\": " + x.most +
               ", \"peak_record\": " + x.peak + ", \"peak_a\": " + x.peak_a + ", \"peak_b\": " + x.peak_b +
               ", \"smallest_difference_raw\": " + x.least_raw + ", \"largest_difference_raw\": " + x.most_raw +
               ", \"peak_a_raw\": " + x.peak_a_raw + ", \"peak_b_raw\": " + x.peak_b_raw + "}";
    }
    // Without runs the bracket closes on the same line.
    out += r.c.runs.empty() ? "]}" : "\n     ]}";
    return out;
}

// Loads both files of a pair and fills r. On false the reason is already printed and r is
// incomplete, so it must not reach the functions that format it.
bool compare(const Pair& pair, std::optional<int> N, Result& r) {
    r.pair = pair;
    std::string error;
    // A failure on the first file skips the second, so a pair gives one message at most.
    if (!read_racing_line(pair.a, N, r.a, error) || !read_racing_line(pair.b, N, r.b, error)) {
        report(error);
        return false;
    }
    // For files of 100 and 120 records this is 100, and every later step on this pair uses that
    // length.
    r.compared = std::min(r.a.records, r.b.records);
    const bool txt_a = r.a.format == ExportFormat::TXT, txt_b = r.b.format == ExportFormat::TXT;
    // Rounding is needed only when exactly one side is a TXT export; two such exports are both
    // rounded already. The table changed is that of the other side, in memory only.
    if (txt_a != txt_b) {
        round_as_txt(txt_a ? *r.b.table : *r.a.table, r.compared);
        r.rounded = true;
    }
    // The last argument is true only for equal counts. In the first 100 records of a longer lap,
    // record 100 is followed by 101 and not by 1, so a run must not be joined across that end.
    r.c = compare_tables(*r.a.table, *r.b.table, r.compared, r.a.records == r.b.records);
    return true;
}

// The racing-line files of a track directory by slot: the LP file, or
// else the TXT export of that slot (an export directory holds only those).
std::array<std::string, 11> slot_files(const std::string& dir, const std::vector<std::string>& names) {
    // Eleven entries let slots 1 to 10 serve as indices directly; entry 0 stays unused. An empty
    // string marks a slot without a file.
    std::array<std::string, 11> files;
    for (int slot = 1; slot <= 10; ++slot) {
        // The export names are tried first and the LP names second, so an LP file overwrites the
        // export found for the same slot.
        for (const std::string& name : names)
            if (dos::same_name(name, filenames2[static_cast<std::size_t>(slot)])) files[slot] = joined(dir, name);
        for (const std::string& name : names)
            if (dos::same_name(name, filenames[static_cast<std::size_t>(slot)])) files[slot] = joined(dir, name);
    }
    return files;
}

// Makes a list of pairs, one for two files or up to ten for two directories, compares them one
// after another and writes the collected report at the end.
int run(const Arguments& args) {
    std::optional<int> N;
    std::string format = "txt";
    if (!record_count_option(DIFF, args, N) || !choice_option(DIFF, args, "--format", {"txt", "csv", "json"}, format))
        return TROUBLE;
    if (args.operands.size() != 2) return usage(DIFF, "diff wants two files or two track directories");
    const std::string &A = args.operands[0], &B = args.operands[1];

    std::vector<Pair> pairs;
    std::vector<std::string> only_a, only_b;
    const bool dir_a = dos::host_path_kind(A) == dos::HostPathKind::DIRECTORY;
    const bool dir_b = dos::host_path_kind(B) == dos::HostPathKind::DIRECTORY;
    // A missing path is not a directory either, so a directory against a mistyped name lands here.
    // The missing one is reported first, before the complaint about mixing the two kinds. Two
    // missing paths pass this test and fail later, when compare reads them.
    if (dir_a != dir_b) {
        bool missing = false;
        for (const std::string& p : {A, B})
            if (dos::host_path_kind(p) == dos::HostPathKind::MISSING) {
                report(dos::shown_path(p) + ": no such file or directory");
                missing = true;
            }
        if (missing) return TROUBLE;
        return usage(DIFF, dos::shown_path(dir_a ? A : B) + " is a directory and " + dos::shown_path(dir_a ? B : A) +
                               " a file: give two files or two track directories");
    }
    if (dir_a) {
        std::array<std::string, 11> files[2];
        for (int side = 0; side < 2; ++side) {
            const std::string& dir = side ? B : A;
            const auto names = dos::list_host_directory(dir);
            if (!names) {
                report(with_reason(dos::shown_path(dir) + ": cannot be read"));
                return TROUBLE;
            }
            files[side] = slot_files(dir, *names);
            bool any = false;
            for (int slot = 1; slot <= 10; ++slot) any = any || !files[side][slot].empty();
            // A directory without any racing line is treated as a mistake in the command, not as
            // ten slots that differ.
            if (!any) {
                report(dos::shown_path(dir) + ": no LP files or TXT exports of a track");
                return TROUBLE;
            }
        }
        // A slot empty on both sides is passed over; one filled on a single side goes to that
        // side's list.
        for (int slot = 1; slot <= 10; ++slot) {
            const std::string &a = files[0][slot], &b = files[1][slot];
            if (!a.empty() && !b.empty()) pairs.push_back({a, b});
            else if (!a.empty()) only_a.push_back(a);
            else if (!b.empty()) only_b.push_back(b);
        }
    } else {
        pairs.push_back({A, B});
    }

    // A file present on one side only is a difference in itself, whatever the pairs show. From
    // here on status can only move to DIFFERENT.
    int status = only_a.empty() && only_b.empty() ? SAME : DIFFERENT;
    bool trouble = false;
    // The CSV header goes out even when no row follows, so a reader finds the columns in any case.
    std::string out = format == "csv" ? "file,quantity,first_record,last_record,records,smallest_difference,"
                                        "largest_difference,peak_record,peak_a,peak_b,smallest_difference_raw,"
                                        "largest_difference_raw,peak_a_raw,peak_b_raw\n"
                                      : "";
    std::string json_files;
    for (const Pair& pair : pairs) {
        Result r;
        // A pair that cannot be read does not stop the rest; the trouble is kept apart from status
        // so that a later pair cannot hide it.
        if (!compare(pair, N, r)) {
            trouble = true;
            continue;
        }
        if (!r.same()) status = DIFFERENT;
        if (format == "txt") out += txt_of(r);
        else if (format == "csv") out += csv_of(r);
        else json_files += (json_files.empty() ? "" : ",\n") + json_of(r);
    }
    if (format == "txt") {
        for (const std::string& f : only_a) out += "only in " + dos::shown_path(A) + ": " + base_name(f) + "\n";
        for (const std::string& f : only_b) out += "only in " + dos::shown_path(B) + ": " + base_name(f) + "\n";
    } else if (format == "csv") {
        // The CSV columns describe runs and have no place for an unpaired file, so these lines go
        // to standard error and leave the table intact.
        for (const std::string& f : only_a) report("only in " + dos::shown_path(A) + ": " + base_name(f));
        for (const std::string& f : only_b) report("only in " + dos::shown_path(B) + ": " + base_name(f));
    } else {
        const auto list = [](const std::vector<std::string>& names) {
            std::string l = "[";
            for (std::size_t k = 0; k < names.size(); ++k) l += (k ? ", " : "") + json_quoted(base_name(names[k]));
            return l + "]";
        };
        // "same" is true only if every pair was read and found equal, so an unreadable file gives
        // false even where the others match.
        out = "{\n  \"a\": " + json_quoted(A) + ",\n  \"b\": " + json_quoted(B) + ",\n  \"same\": " +
              (status == SAME && !trouble ? "true" : "false") + ",\n  \"only_in_a\": " + list(only_a) +
              ",\n  \"only_in_b\": " + list(only_b) + ",\n  \"files\": [\n" + json_files +
              (json_files.empty() ? "" : "\n") + "  ]\n}\n";
    }
    std::string error;
    if (!write_output(std::nullopt, out, error)) {
        report(error);
        return TROUBLE;
    }
    // Trouble outranks the comparison: with nine pairs equal and one unreadable the status is 2,
    // although the report on the nine has been written.
    return trouble ? TROUBLE : status;
}

}  // namespace

const Command DIFF = {
    "diff", "diff A B [-n N] [--format txt|csv|json]",
    "where two racing lines differ: two files, or two track directories slot by slot",
    "Compares two LP files, two exports or one of each, or two track directories file by file\n"
    "(each slot's LP file, or its TXT export where the directory holds no LP file of it). For\n"
    "each run of consecutive records where a quantity differs: the records, the smallest and\n"
    "largest difference B - A in display units, and the record of the largest with both values;\n"
    "then a line of how many records differ. Records count from 1; on a lap, record N is followed\n"
    "by record 1, and a run across that seam is one run. Files of different record counts are\n"
    "compared over the shorter. Against a TXT export, the other file's values are taken as its\n"
    "export rounds them, so that rounding alone is no difference.\n"
    "  -n N       records to compare, 10 to 2420 (default: each file's count field or records)\n"
    "  --format   txt (default); csv: a row per run; json: the runs of each pair of files, with\n"
    "             the raw values too\n"
    "Exit status: 0 the values are the same, 1 they differ, 2 trouble (a bad file, a usage\n"
    "error), with a line naming the file and the reason.\n",
    OPTIONS, run};

}  // namespace lp_tool
