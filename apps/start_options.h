#pragma once
// The command line of tarvik and tarvik-headless: the direct start's
// --game, --track, --lp and --txt, --help and --version, and a host's own
// options. A bad value is a one-line message and status 2, before anything
// of the program is shown.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "flow/direct_start.h"

struct CommandLine {
    StartRequest start;
    std::map<std::string, std::string> values;  // the host's options with a value
    std::set<std::string> flags;                // the host's options without one
    bool help = false;
    bool version = false;
};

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
