#pragma once
// What every tarvik-lp command is made of: its entry in the command table,
// its parsed arguments, and the lines it reports on standard error.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lp_tool {

struct Option {
    const char* name;  // "-n", "--format"
    bool takes_value;
};

struct Arguments {
    std::vector<std::string> operands;
    std::vector<std::pair<std::string, std::string>> options;  // as given; a flag's value is empty
    // The value of the option given last under that name, or nullptr.
    const std::string* value(std::string_view name) const;
    bool flag(std::string_view name) const { return value(name) != nullptr; }
};

struct Command {
    const char* name;
    const char* synopsis;  // "diff A B [-n N] [--format txt|csv|json]"
    const char* summary;   // one line in the list of commands
    const char* help;      // the rest of the command's --help
    std::span<const Option> options;
    // The exit status; messages are already on standard error.
    int (*run)(const Arguments&);
};

// The arguments after the command's name, operands with '*' or '?' expanded
// where the system leaves that to the program; false (the message printed)
// for an option the command does not take, one without its value, or a
// pattern that matches no file.
bool parse_arguments(const Command& command, int argc, char** argv, Arguments& args, bool& help);

// "tarvik-lp: " + line on standard error.
void report(const std::string& line);
// "tarvik-lp: warning: " + line on standard error.
void warn(const std::string& line);
// A usage error of the command: its line, pointing to its --help; status 2.
int usage(const Command& command, const std::string& line);

// -n: absent, or a record count from 10 to 2420.
bool record_count_option(const Command& command, const Arguments& args, std::optional<int>& N);
// An option that takes one of `words`; `chosen` keeps its default when it is absent.
bool choice_option(const Command& command, const Arguments& args, const char* name,
                   std::initializer_list<const char*> words, std::string& chosen);
// An option that takes a number above 0.
bool positive_option(const Command& command, const Arguments& args, const char* name, std::optional<double>& value);
// An option that takes a number from low to high, a whole one where `whole`.
bool ranged_option(const Command& command, const Arguments& args, const char* name, double low, double high,
                   bool whole, std::optional<double>& value);

}  // namespace lp_tool
