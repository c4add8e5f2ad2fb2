#pragma once
// The command line of tarvik and tarvik-headless: the direct start's
// --game, --track, --lp and --txt, --help and --version, and a host's own
// options. A bad value is a one-line message and status 2, before anything
// of the program is shown.

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "flow/direct_start.h"
#include "platform/host.h"

struct CommandLine {
    StartRequest start;
    std::map<std::string, std::string> values;  // the host's options with a value
    std::set<std::string> flags;                // the host's options without one
    bool help = false;
    bool version = false;
};

// What sets one program's command line apart from the other's.
struct ProgramOptions {
    const char* name = "";             // as its messages begin: "tarvik: ..."
    std::vector<std::string> valued;   // the host's options with a value
    std::vector<std::string> flags;    // the host's options without one
    std::function<std::string()> help;  // the text of --help
};

// Where a program's own lines go: standard output and error, or, for the
// window program started without a console (a double click on Windows),
// one message box shown as the program ends.
class ProgramLines {
public:
    // `console`: whether the lines reach one (dos::attach_console).
    explicit ProgramLines(bool console = true) : console_(console) {}
    void put(std::FILE* stream, const std::string& text);
    // Returns `code`, the status to end with, once the box, if any, is shown.
    int end(int code);
    // "name: message" on standard error; the end with status 2.
    int fail(const char* program, const std::string& message);

private:
    bool console_;
    std::string box_;
};

// A problem with the command line or its values of a console program:
// "name: message" on standard error. Returns the status it ends with, 2.
int fail(const char* program, const std::string& message);

// What a main does first: its arguments read in UTF-8 and parsed, --help
// and --version answered into `lines`. The status to end with when that was
// all (0, or 2 after a usage error); nothing when the program goes on with
// `line`.
std::optional<int> read_command_line(const ProgramOptions& program, int argc, char** argv, CommandLine& line,
                                     ProgramLines& lines);

// Options come as "--name value" or "--name=value". False with `error` set
// on a usage error.
bool parse_command_line(int argc, char** argv, const std::vector<std::string>& valued,
                        const std::vector<std::string>& flags, CommandLine& line, std::string& error);

// The direct start's options and --help and --version, as --help lists
// them: a name column of 20 characters.
extern const char* const START_OPTIONS_HELP;
extern const char* const COMMON_OPTIONS_HELP;

// Settles the direct start (start.game made absolute first) and says so
// when a program directory had to be made; false with `error` set when a
// value is bad.
bool settle_command_line(const char* program, CommandLine& line, DirectStart& start, StartPlace& place,
                         std::string& error);

// The run itself, in the program directory the start names: the host
// bound, and unbound after. Returns the program's status.
int run_on(dos::Host& host, const DirectStart& start);
