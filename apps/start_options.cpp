/*
 * Turns argv into a CommandLine, settles the directories it names and runs the program on a host
 * that the caller built. A main goes through read_command_line, settle_command_line and run_on in
 * that order, and stops at the first that reports an end or an error. Parsing only fills the
 * CommandLine and checks its form; the file system is asked only to expand wildcards. Messages
 * pass through ProgramLines, which either prints them at once or gathers them for one message box,
 * so a caller has to finish with end() or fail() for that text to be shown.
 */
#include "start_options.h"

#include <algorithm>
#include <cstdio>

#include "flow/run.h"
#include "platform/dosfile.h"
#include "platform/host_dirs.h"
#include "platform/os_files.h"
#include "platform/program_exit.h"
#include "platform/program_start.h"
#include "platform/shown_path.h"
#include "platform/standard_output.h"
#include "platform/wildcards.h"
#include "tarvik_version.h"

const char* const START_OPTIONS_HELP =
    "  --game DIR          run in DIR/tarvik, the game's program directory (made when missing)\n"
    "  --track TRKID       edit the track in tracks\\TRKID, without the track menu\n"
    "  --lp                load the LP files, without asking\n"
    "  --txt               load the TXT exports, without asking\n";

const char* const COMMON_OPTIONS_HELP =
    "  --help              this list\n"
    "  --version           the program's name and version\n";

namespace {

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A file argument with '*' or '?' where the system leaves them to the
// program (Windows): the one path it matches.
bool one_path(const std::string& option, std::string& value, std::string& error) {
    // A value without wildcards passes unchecked, even when nothing exists under that name.
    if (!dos::has_wildcards(value)) return true;
    std::vector<std::string> paths = dos::expand_wildcards(value);
    // Only a single match replaces the value. With none or several, the value keeps its pattern,
    // so that the error can quote what was typed.
    if (paths.size() == 1) {
        value.swap(paths.front());
        return true;
    }
    error = option + " " + value + (paths.empty() ? ": nothing matches" : ": matches more than one");
    return false;
}

}  // namespace

void ProgramLines::put(std::FILE* stream, const std::string& text) {
    // Without a console the stream makes no difference: text for standard output and standard
    // error joins the same box in the order it was put.
    if (console_) dos::print_text(stream, text);
    else box_ += text;
}

int ProgramLines::end(int code) {
    std::fflush(stdout);
    if (!box_.empty()) dos::show_problems("Tarvik", box_);
    // Emptied so that a second end() does not show the same lines again.
    box_.clear();
    return code;
}

int ProgramLines::fail(const char* program, const std::string& message) {
    put(stderr, std::string(program) + ": " + message + "\n");
    return end(2);
}

int fail(const char* program, const std::string& message) { return ProgramLines().fail(program, message); }

std::optional<int> read_command_line(const ProgramOptions& program, int argc, char** argv, CommandLine& line,
                                     ProgramLines& lines) {
    dos::ProgramArguments arguments(argc, argv);
    std::string error;
    // The whole line is parsed before --help or --version is answered, so a usage error anywhere
    // in it wins over both. The results are kept as strings of their own in `line`, which outlives
    // `arguments`.
    if (!parse_command_line(arguments.argc(), arguments.argv(), program.valued, program.flags, line, error))
        return lines.fail(program.name, error + " (" + program.name + " --help)");
    if (line.help) {
        lines.put(stdout, program.help());
        return lines.end(0);
    }
    if (line.version) {
        lines.put(stdout, std::string(program.name) + " " + TARVIK_VERSION + "\n");
        return lines.end(0);
    }
    return std::nullopt;
}

bool parse_command_line(int argc, char** argv, const std::vector<std::string>& valued,
                        const std::vector<std::string>& flags, CommandLine& line, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool has_value = false;
        // Only an argument that begins with "--" is split, and at its first '=': "--track=a=b"
        // gives the option "--track" and the value "a=b". The rfind from position 0 tests the
        // prefix alone.
        if (const std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            has_value = true;
        }
        const bool takes_value = arg == "--game" || arg == "--track" || contains(valued, arg);
        if (!takes_value) {
            const bool known = arg == "--lp" || arg == "--txt" || arg == "--help" || arg == "-h" ||
                               arg == "--version" || contains(flags, arg);
            if (!known) {
                error = "unknown option " + std::string(argv[i]);
                return false;
            }
            if (has_value) {
                error = arg + " takes no value";
                return false;
            }
            if (arg == "--lp" || arg == "--txt") {
                const LoadSource source = arg == "--lp" ? LoadSource::LP : LoadSource::TXT;
                // The same source given twice is accepted; only the other one after it is an
                // error.
                if (line.start.source && *line.start.source != source) {
                    error = "--lp and --txt exclude each other";
                    return false;
                }
                line.start.source = source;
            } else if (arg == "--help" || arg == "-h") {
                line.help = true;
            } else if (arg == "--version") {
                line.version = true;
            } else {
                line.flags.insert(arg);
            }
            continue;
        }
        // The next argument is taken as it stands, whatever it begins with, so "--keys -" hands
        // over "-". The ++i also keeps the loop from reading the value as an option of its own.
        if (!has_value) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            value = argv[++i];
        }
        // Catches "--game=" as well as an empty argument after the name. Callers rely on it: an
        // empty string in `line` means that the option was not given.
        if (value.empty()) {
            error = arg + " needs a value";
            return false;
        }
        // Only these two may hold a pattern; the values of other options are kept literally.
        if ((arg == "--game" || arg == "--keys") && !one_path(arg, value, error)) return false;
        // An option given twice keeps its last value.
        if (arg == "--game") line.start.game = value;
        else if (arg == "--track") line.start.trkid = value;
        else line.values[arg] = value;
    }
    return true;
}

bool settle_command_line(const char* program, CommandLine& line, DirectStart& start, StartPlace& place,
                         std::string& error) {
    const auto here = dos::os::working_directory();
    if (!here) {
        error = "cannot find the current directory";
        return false;
    }
    dos::set_current_directory(*here);
    // Without --game the empty string goes on to settle_start as it is.
    if (!line.start.game.empty()) {
        const std::string game = dos::host_absolute(line.start.game);
        if (game.empty()) {
            error = "cannot find the game directory " + dos::shown_path(line.start.game);
            return false;
        }
        line.start.game = game;
    }
    // settle_start returns a problem or nothing; `start` and `place` are for use only after
    // nothing came back.
    if (auto problem = settle_start(line.start, start, place)) {
        error = dos::shown_path(*problem);  // it names no more than the directories
        return false;
    }
    if (place.made)
        dos::print(stderr, "%s: made the program directory %s\n", program, dos::shown_path(place.program).c_str());
    return true;
}

int run_on(dos::Host& host, const DirectStart& start) {
    // The host stays the caller's and has to live until this returns. It is bound before run()
    // starts and unbound after a normal return and after a ProgramExit alike, so that no pointer
    // to it is left when the caller destroys it.
    dos::bind_host(&host);
    int code;
    try {
        code = run(start);
    } catch (const dos::ProgramExit& e) {
        code = e.code;  // run() turns exits into codes; this keeps a stray one from aborting
    }
    dos::bind_host(nullptr);
    return code;
}
