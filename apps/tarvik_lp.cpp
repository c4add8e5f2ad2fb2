// tarvik-lp: the racing-line files without the editor, for batch work and
// scripts. It reads and writes with the editor's own codec and text format
// and draws nothing.

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/demo_game.h"
#include "data/lap_stats.h"
#include "data/lp_codec.h"
#include "data/mtrx.h"
#include "data/txt_format.h"
#include "platform/host_files.h"
#include "platform/os_files.h"
#include "platform/program_start.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* HELP =
    "usage: tarvik-lp COMMAND [ARGS]\n"
    "Reads and writes the AI racing-line files (LP files) of the games the Tarvik editor serves.\n"
    "\n"
    "commands:\n"
    "  info FILE.lp                      the count field, size, records and the ranges of the values\n"
    "  stats FILE.lp [-n N]              lap time, average and top speed, as the editor's panel and export give them\n"
    "  export FILE.lp [-n N] [-o OUT] [--format txt|csv|json]\n"
    "                                    the records in display units; txt is the editor's own export\n"
    "  import FILE.txt -n N -o OUT.lp    an export read back into an LP file, as the editor reads it\n"
    "  demo DIR                          a sample NASCAR Racing 2 game directory to try the editor on\n"
    "\n"
    "'tarvik-lp COMMAND --help' tells more of a command; 'tarvik-lp --version' names the version.\n"
    "Exit status: 0 done, 1 bad input (nothing is written), 2 usage error.\n";

// A row of COMMANDS. The parser accepts the names found there and main prints their help; a new
// row also needs its own branch in main, whose last else runs demo.
struct Command {
    const char* name;
    const char* help;
};

constexpr Command COMMANDS[] = {
    {"info",
     "usage: tarvik-lp info FILE.lp\n"
     "Shows the file's count field, its size, the records it holds and the smallest and largest\n"
     "speed (mph), coriolis value and position (feet) among them.\n"},
    {"stats",
     "usage: tarvik-lp stats FILE.lp [-n N]\n"
     "Lap time, average and top speed of the first N records: as the editor's status panel shows\n"
     "them (End key) and as the foot of its TXT export gives them.\n"
     "  -n N   records to use, 10 to 2420 (default: the file's count field); records beyond the\n"
     "         end of the file read as 0, as the editor reads them\n"},
    {"export",
     "usage: tarvik-lp export FILE.lp [-n N] [-o OUT] [--format txt|csv|json]\n"
     "Writes the first N records in display units to OUT, or to standard output.\n"
     "  -n N       records to write, 10 to 2420 (default: the file's count field)\n"
     "  -o OUT     the file to write; it is replaced only once it is complete\n"
     "  --format   txt (default): byte for byte the editor's TXT export, CR LF lines;\n"
     "             csv: a line per record, display and raw values; json: the records and statistics\n"},
    {"import",
     "usage: tarvik-lp import FILE.txt -n N -o OUT.lp\n"
     "Reads N record lines of a TXT export, each by its three comma-separated values, and writes\n"
     "them as an LP file of N records.\n"
     "  -n N     records to read, 10 to 2420\n"
     "  -o OUT   the LP file to write; it is replaced only once it is complete\n"},
    {"demo",
     "usage: tarvik-lp demo DIR\n"
     "Makes a sample NASCAR Racing 2 game in DIR (new or empty): nascar2.exe, the program\n"
     "directory tarvik/ and tracks/ with a few tracks whose ten LP files hold racing lines from a\n"
     "simple model of the lap; one track also has TXT exports. Start the editor in DIR/tarvik.\n"},
};

// A failure: status 1 for bad input, 2 for a usage error, with its line.
struct Failure {
    int status;
    std::string message;
};

// The hint at --help is appended here, so callers pass the bare reason.
Failure usage(const std::string& message) { return {2, message + " (tarvik-lp --help)"}; }
Failure bad(const std::string& file, const std::string& reason) { return {1, file + ": " + reason}; }

// The parsed command line. N and out stay unset unless -n or -o was given, which the LP commands
// take as the file's count field and export as standard output.
struct Args {
    std::string command;
    std::vector<std::string> files;
    std::optional<int> N;
    std::optional<std::string> out;
    std::string format = "txt";
    bool help = false;
    bool version = false;
};

// An empty result means success: either a command with exactly one entry in files, or a request
// for help or the version. The commands rely on this and read files[0] unchecked.
std::optional<Failure> parse(int argc, char** argv, Args& a) {
    if (argc < 2) return usage("no command given");
    a.command = argv[1];
    if (a.command == "--help" || a.command == "-h" || a.command == "help") {
        a.help = true;
        // With no command name left, main finds no match in COMMANDS and prints the general help.
        a.command.clear();
        return std::nullopt;
    }
    // Accepted only when alone; with more arguments --version ends as an unknown command.
    if (a.command == "--version" && argc == 2) {
        a.version = true;
        return std::nullopt;
    }
    bool known = false;
    for (const Command& c : COMMANDS) known = known || a.command == c.name;
    if (!known) return usage("unknown command '" + a.command + "'");
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the option and moves i past it; empty when the option is the
        // last argument.
        auto value = [&](const char* option) -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            (void)option;
            return std::string(argv[++i]);
        };
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after --help, so a bad option later in the line is still a usage
            // error.
            a.help = true;
        } else if (arg == "-n" && a.command != "info" && a.command != "demo") {
            const auto v = value("-n");
            if (!v) return usage("-n wants a record count");
            char* end = nullptr;
            // strtol stops at the first character it cannot use, and *end shows whether that was
            // the end of the text: "120x" stops at x and is refused. A number too large for long
            // comes back as LONG_MAX and fails the upper bound, so the cast to int below loses
            // nothing.
            const long n = std::strtol(v->c_str(), &end, 10);
            if (v->empty() || *end != '\0' || n < MIN_RECORDS || n > RECORDS)
                return usage("-n wants a record count from 10 to 2420, not '" + *v + "'");
            a.N = static_cast<int>(n);
        } else if (arg == "-o" && (a.command == "export" || a.command == "import")) {
            const auto v = value("-o");
            if (!v || v->empty()) return usage("-o wants a file name");
            a.out = *v;
        } else if ((arg == "--format" || arg.rfind("--format=", 0) == 0) && a.command == "export") {
            // 9 is the length of "--format=", so "--format=csv" leaves csv; an empty rest is
            // refused like an unknown format.
            std::optional<std::string> v = arg == "--format" ? value("--format") : arg.substr(9);
            if (!v || (*v != "txt" && *v != "csv" && *v != "json"))
                return usage("--format wants txt, csv or json");
            a.format = *v;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage("unknown option '" + arg + "' for " + a.command);
        } else {
            // A lone - has one character and so lands here as a file name.
            a.files.push_back(arg);
        }
    }
    // This comes before the checks on files, -n and -o, so that "export --help" needs none of
    // them.
    if (a.help) return std::nullopt;
    if (a.files.size() != 1)
        return usage(a.command + (a.files.empty() ? " wants a file" : " wants one file, not several"));
    if (a.command == "import" && !a.N) return usage("import wants -n N");
    if (a.command == "import" && !a.out) return usage("import wants -o OUT.lp");
    return std::nullopt;
}

// Returns the bytes, or nothing with `failure` set. A missing file and a directory are told apart
// first, each with its own reason; the error_code forms keep these checks from throwing.
std::optional<std::string> read_input(const std::string& path, std::optional<Failure>& failure) {
    std::error_code ec;
    if (!fs::exists(dos::os::fs_path(path), ec)) {
        failure = bad(path, "no such file");
        return std::nullopt;
    }
    if (fs::is_directory(dos::os::fs_path(path), ec)) {
        failure = bad(path, "is a directory");
        return std::nullopt;
    }
    auto bytes = dos::read_host_file(path);
    if (!bytes) failure = bad(path, "cannot be read");
    return bytes;
}

// An LP file checked as a whole: its size fits whole records and it holds as
// many as its count field says.
struct LpFile {
    std::string bytes;
    long long count = 0;
    long long records = 0;
};

std::optional<Failure> load_lp(const std::string& path, LpFile& lp) {
    std::optional<Failure> failure;
    auto bytes = read_input(path, failure);
    if (!bytes) return failure;
    lp.bytes = std::move(*bytes);
    const std::size_t size = lp.bytes.size();
    // Four bytes come first, then 12 per record: 28 bytes hold (28 - 4) / 12 = 2 records. The test
    // for less than 4 must come first, as size is unsigned and size - 4 would wrap round.
    if (size < 4 || (size - 4) % 12 != 0)
        return bad(path, "not an LP file: its size, " + std::to_string(size) + " bytes, is not 4 + 12 per record");
    lp.count = lp_count_field(lp.bytes);
    lp.records = static_cast<long long>((size - 4) / 12);
    // A count below the records held passes; only a count above them is refused.
    if (lp.count > lp.records)
        return bad(path, "not an LP file: its count field says " + std::to_string(lp.count) + " records, it holds " +
                             std::to_string(lp.records));
    return std::nullopt;
}

// The record count a command works with: -n, else the file's count field.
std::optional<Failure> count_of(const std::string& path, const LpFile& lp, const Args& a, int& N) {
    // The value of -n is not compared with lp.records, so N may exceed what the file holds. Its
    // range was checked in parse; the count field's range is checked below.
    if (a.N) {
        N = *a.N;
        return std::nullopt;
    }
    if (lp.count < MIN_RECORDS || lp.count > RECORDS)
        return bad(path, "its count field, " + std::to_string(lp.count) + ", is outside 10 to 2420 (give -n N)");
    N = static_cast<int>(lp.count);
    return std::nullopt;
}

// The first N records of the command's LP file, N from -n or its count field.
std::optional<Failure> load_table(const Args& a, int& N, std::unique_ptr<MTRX>& m) {
    const std::string& path = a.files[0];
    LpFile lp;
    if (auto f = load_lp(path, lp)) return f;
    if (auto f = count_of(path, lp, a, N)) return f;
    // The table is made only after both checks, so on a failure the caller's pointer stays as it
    // was, and decode_lp gets an N between MIN_RECORDS and RECORDS.
    m = new_table();
    decode_lp(lp.bytes, N, *m);
    return std::nullopt;
}

std::optional<Failure> emit(const Args& a, const std::string& bytes) {
    if (a.out) {
        if (!dos::replace_host_file(*a.out, bytes)) return Failure{1, *a.out + ": cannot be written"};
        return std::nullopt;
    }
    // Standard output is buffered, so an error such as a full disk may show only at the flush;
    // both results are checked.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
        return Failure{1, "standard output: cannot be written"};
    return std::nullopt;
}

// A raw value as the exact decimal its factor gives: raw x 17 / 10^4 for
// speed, raw / 10^3 for coriolis, raw x 17 / 10^5 for position.
std::string exact(std::int32_t raw, int field) {
    // Indexed by the table's column: speed, coriolis, position.
    static const struct {
        long long times;
        int decimals;
    } scale[3] = {{17, 4}, {1, 3}, {17, 5}};
    // Taken in 64 bits, as a large raw value times 17 would not fit in 32.
    const long long v = static_cast<long long>(raw) * scale[field].times;
    long long unit = 1;
    for (int d = 0; d < scale[field].decimals; ++d) unit *= 10;
    const unsigned long long mag = static_cast<unsigned long long>(v < 0 ? -v : v);
    char text[40];
    // Whole part and fraction are integers, so nothing is rounded. Raw 12345 as speed: 12345 x 17
    // = 209865 with unit 10000 prints 20.9865. Raw -5 as position: 85 with unit 100000 prints
    // -0.00085. The sign is written apart because a whole part of 0 cannot carry it, and the width
    // pads the fraction with leading zeros.
    std::snprintf(text, sizeof text, "%s%llu.%0*llu", v < 0 ? "-" : "", mag / static_cast<unsigned long long>(unit),
                  scale[field].decimals, mag % static_cast<unsigned long long>(unit));
    return text;
}

// Copies the text out of the local buffer, so that stats can use three results in one printf.
std::string gcvt(double v) {
    char T[13];
    Gcvt(v, T);
    return T;
}

// Records are numbered from 1 where the table counts from 0. The three display values come first,
// then the same three as stored.
std::string format_csv(const MTRX& m, int N) {
    std::string out = "record,speed_mph,coriolis,position_ft,speed_raw,coriolis_raw,position_raw\n";
    for (int i = 0; i < N; ++i) {
        out += std::to_string(i + 1);
        for (int f = 0; f < 3; ++f) {
            out += ',';
            out += exact(m[i][f], f);
        }
        for (int f = 0; f < 3; ++f) {
            out += ',';
            out += std::to_string(m[i][f]);
        }
        out += '\n';
    }
    return out;
}

// The panel's and the export's statistics are separate calculations over the same records, so each
// gets its own object.
std::string format_json(const MTRX& m, int N) {
    const PanelStats p = panel_stats(m, N);
    const ExportStats e = export_stats(m, N);
    char line[256];
    std::string out = "{\n  \"records\": " + std::to_string(N) + ",\n";
    std::snprintf(line, sizeof line,
                  "  \"panel\": {\"lap_s\": %.6f, \"average_mph\": %.6f, \"top_mph\": %.6f},\n"
                  "  \"export\": {\"lap_s\": %.6f, \"average_mph\": %.6f, \"top_mph\": %.6f},\n",
                  p.lap, p.average, p.top, static_cast<double>(e.lap), e.average, static_cast<double>(e.top));
    out += line;
    out += "  \"lines\": [\n";
    for (int i = 0; i < N; ++i) {
        // exact gives plain decimals, which JSON takes unquoted. The last record goes without a
        // comma, since JSON allows none before the closing bracket.
        out += "    {\"record\": " + std::to_string(i + 1) + ", \"speed_mph\": " + exact(m[i][SPEED], SPEED) +
               ", \"coriolis\": " + exact(m[i][CORIOLIS], CORIOLIS) +
               ", \"position_ft\": " + exact(m[i][POSITION], POSITION) + ", \"raw\": [" + std::to_string(m[i][0]) +
               ", " + std::to_string(m[i][1]) + ", " + std::to_string(m[i][2]) + "]}" + (i + 1 < N ? ",\n" : "\n");
    }
    out += "  ]\n}\n";
    return out;
}

std::optional<Failure> info(const Args& a) {
    const std::string& path = a.files[0];
    LpFile lp;
    // count_of is not asked here, so a file whose count field is out of range is still shown, with
    // a note at the end.
    if (auto f = load_lp(path, lp)) return f;
    // A file with more than RECORDS records is cut to that number for the ranges, while the line
    // printed below gives its true number.
    const int R = static_cast<int>(std::min<long long>(lp.records, RECORDS));
    auto m = new_table();
    decode_lp(lp.bytes, R, *m);
    std::printf("file: %s\nsize: %zu bytes\ncount field: %lld\nrecords: %lld\n", path.c_str(), lp.bytes.size(),
                lp.count, lp.records);
    if (lp.records > RECORDS) std::printf("ranges of the first %d records (the editor's limit)\n", RECORDS);
    static const char* names[3] = {"speed [mph]", "coriolis", "position [ft]"};
    // A file of just 4 bytes has no records; R > 0 then skips the ranges, which start from row 0.
    for (int f = 0; f < 3 && R > 0; ++f) {
        std::int32_t lo = (*m)[0][f], hi = lo;
        for (int i = 1; i < R; ++i) {
            lo = std::min(lo, (*m)[i][f]);
            hi = std::max(hi, (*m)[i][f]);
        }
        std::printf("%-14s min %s  max %s\n", names[f], exact(lo, f).c_str(), exact(hi, f).c_str());
    }
    if (lp.count < MIN_RECORDS || lp.count > RECORDS)
        std::printf("note: the count field is outside 10 to 2420; the editor refuses it in race.lp\n");
    return std::nullopt;
}

std::optional<Failure> stats(const Args& a) {
    const std::string& path = a.files[0];
    int N = 0;
    std::unique_ptr<MTRX> m;
    if (auto f = load_table(a, N, m)) return f;
    // The two results are printed apart: the panel's figures through Gcvt, the export's with three
    // decimals.
    const PanelStats p = panel_stats(*m, N);
    const ExportStats e = export_stats(*m, N);
    std::printf("%s: %d records\n", path.c_str(), N);
    std::printf("status panel: lap %s s, average %s mph, top %s mph\n", gcvt(p.lap).c_str(), gcvt(p.average).c_str(),
                gcvt(p.top).c_str());
    std::printf("export:       lap %.3f s, average %.3f mph, top %.3f mph\n", static_cast<double>(e.lap), e.average,
                static_cast<double>(e.top));
    return std::nullopt;
}

std::optional<Failure> export_lp(const Args& a) {
    int N = 0;
    std::unique_ptr<MTRX> m;
    if (auto f = load_table(a, N, m)) return f;
    if (a.format == "csv") return emit(a, format_csv(*m, N));
    if (a.format == "json") return emit(a, format_json(*m, N));
    // Only the txt format is turned into CR LF lines; csv and json keep LF.
    return emit(a, to_crlf(format_txt(*m, N)));
}

std::optional<Failure> import_txt(const Args& a) {
    const std::string& path = a.files[0];
    std::optional<Failure> failure;
    auto text = read_input(path, failure);
    if (!text) return failure;
    // Dereferenced unchecked, as parse refuses an import without -n.
    const int N = *a.N;
    // Counted before parsing, so that a text with too few lines fails before a table or an output
    // file is made.
    const int lines = txt_record_lines(*text);
    if (lines < N)
        return bad(path, "holds " + std::to_string(lines) + " record lines after its two head lines, fewer than " +
                             std::to_string(N));
    auto m = new_table();
    parse_txt(*text, N, *m);
    return emit(a, encode_lp(*m, N));
}

// Works in an absent or an empty directory and on a failure takes back what it made: the whole of
// dir when it was absent, just the new entries when it was there, so that the user's own directory
// stays.
std::optional<Failure> demo(const Args& a) {
    const fs::path dir = dos::os::fs_path(a.files[0]);
    std::error_code ec;
    const bool existed = fs::exists(dir, ec);
    if (existed && !fs::is_directory(dir, ec)) return bad(dir.string(), "exists and is not a directory");
    if (existed && !fs::is_empty(dir, ec)) return bad(dir.string(), "exists and is not empty; give a new directory");
    const DemoGame game = demo_game();
    std::vector<fs::path> made;
    // Goes from the newest entry to the oldest, so that a directory is removed after what was
    // later made inside it. Errors here are ignored; the failure that led here is the one
    // reported.
    auto undo = [&]() {
        for (auto it = made.rbegin(); it != made.rend(); ++it) fs::remove_all(*it, ec);
    };
    if (!existed) {
        if (!fs::create_directories(dir, ec)) return bad(dir.string(), "cannot be created");
        made.push_back(dir);
    }
    for (const std::string& d : game.directories) {
        // create_directory makes a single level and returns false for a directory that exists, so
        // game.directories must name parents before children, and each once.
        if (!fs::create_directory(dir / d, ec)) {
            undo();
            return bad((dir / d).string(), "cannot be created");
        }
        if (existed) made.push_back(dir / d);
    }
    for (const DemoGame::File& f : game.files) {
        if (!dos::replace_host_file((dir / f.path).string(), f.bytes)) {
            undo();
            return bad((dir / f.path).string(), "cannot be written");
        }
        // A path with a slash lies in a directory already listed in `made` and goes with it; only
        // a file directly in dir needs its own entry.
        if (existed && f.path.find('/') == std::string::npos) made.push_back(dir / f.path);
    }
    std::printf("%s: a NASCAR Racing 2 game with %zu tracks; start the editor in %s\n", dir.string().c_str(),
                demo_tracks().size(), (dir / "tarvik").string().c_str());
    return std::nullopt;
}

}  // namespace

// Whether parse or a command fails, the one line goes to stderr and the status comes from the
// Failure, so an export on standard output is never mixed with messages.
int main(int argc, char** argv) {
    // Exports go out byte for byte, CR LF lines as the editor writes them.
    dos::binary_standard_output();
    dos::start_console_program();
    dos::ProgramArguments arguments(argc, argv);
    argc = arguments.argc();
    argv = arguments.argv();
    Args a;
    std::optional<Failure> failure = parse(argc, argv, a);
    if (!failure && a.version) {
        std::fputs("tarvik-lp " TARVIK_VERSION "\n", stdout);
        return 0;
    }
    if (!failure && a.help) {
        const char* text = HELP;
        for (const Command& c : COMMANDS)
            if (a.command == c.name) text = c.help;
        std::fputs(text, stdout);
        return 0;
    }
    if (!failure) {
        if (a.command == "info") failure = info(a);
        else if (a.command == "stats") failure = stats(a);
        else if (a.command == "export") failure = export_lp(a);
        else if (a.command == "import") failure = import_txt(a);
        else failure = demo(a);
    }
    if (failure) {
        std::fprintf(stderr, "tarvik-lp: %s\n", failure->message.c_str());
        return failure->status;
    }
    return 0;
}
