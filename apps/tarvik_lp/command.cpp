/*
 * Turns a command's raw arguments into operands and name-value pairs, then reads typed values out
 * of those pairs. parse_arguments checks option names and the presence of values, but not what a
 * value says. The commands then call the readers below, which look an option up through
 * Arguments::value. An absent option counts as success and leaves the caller's variable at its
 * default; a bad one is printed through usage and gives false, so the caller needs only to return
 * status 2.
 */
#include "command.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "data/std_fallbacks.h"
#include "platform/shown_path.h"
#include "platform/standard_output.h"
#include "platform/wildcards.h"

namespace lp_tool {

const std::string* Arguments::value(std::string_view name) const {
    // The loop runs to the end instead of stopping at a match, so "-n 20 -n 30" yields 30. The
    // result points into options and holds only while that vector is unchanged.
    const std::string* found = nullptr;
    for (const auto& [option, value] : options)
        if (option == name) found = &value;
    return found;
}

void report(const std::string& line) { dos::print(stderr, "tarvik-lp: %s\n", line.c_str()); }
void warn(const std::string& line) { dos::print(stderr, "tarvik-lp: warning: %s\n", line.c_str()); }

int usage(const Command& command, const std::string& line) {
    report(line + " (tarvik-lp " + command.name + " --help)");
    return 2;
}

bool parse_arguments(const Command& command, int argc, char** argv, Arguments& args, bool& help) {
    help = false;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            help = true;
            continue;
        }
        // The size test makes a lone "-" and an empty argument operands rather than options.
        if (arg.size() < 2 || arg[0] != '-') {
            const std::vector<std::string> paths = dos::expand_wildcards(arg);
            if (paths.empty()) {
                report(dos::shown_path(arg) + ": no file matches");
                return false;
            }
            args.operands.insert(args.operands.end(), paths.begin(), paths.end());
            continue;
        }
        // "--format=json" as well as "--format json".
        const std::size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
        // Without an equals sign the length is npos and the whole argument is the name. Only the
        // double-dash form is split, so "-n=20" is looked up as it stands and is unknown.
        const std::string name = arg.substr(0, equals);
        const Option* option = nullptr;
        for (const Option& o : command.options)
            if (name == o.name) option = &o;
        if (!option) {
            usage(command, "unknown option '" + name + "' for " + command.name);
            return false;
        }
        if (!option->takes_value) {
            if (equals != std::string::npos) {
                usage(command, name + " takes no value");
                return false;
            }
            args.options.emplace_back(name, "");
        } else if (equals != std::string::npos) {
            args.options.emplace_back(name, arg.substr(equals + 1));
        } else if (i + 1 < argc) {
            // The next argument is taken whatever it looks like, so a negative number can be a
            // value; it is for the option's reader to refuse it.
            args.options.emplace_back(name, argv[++i]);
        } else {
            usage(command, name + " wants a value");
            return false;
        }
    }
    return true;
}

bool record_count_option(const Command& command, const Arguments& args, std::optional<int>& N) {
    const std::string* v = args.value("-n");
    if (!v) return true;
    int n = 0;
    const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
    // from_chars stops at the first character it cannot use, so the end test is what refuses
    // "12x". N is written only after every test has passed.
    if (v->empty() || ec != std::errc{} || end != v->data() + v->size() || n < 10 || n > 2420) {
        usage(command, "-n wants a record count from 10 to 2420, not '" + *v + "'");
        return false;
    }
    N = n;
    return true;
}

bool choice_option(const Command& command, const Arguments& args, const char* name,
                   std::initializer_list<const char*> words, std::string& chosen) {
    const std::string* v = args.value(name);
    if (!v) return true;
    std::string list;
    for (const char* w : words) {
        if (*v == w) {
            chosen = *v;
            return true;
        }
        // The word in last place gets " or " before it, so three words read "txt, csv or json".
        list += list.empty() ? w : std::string(w == *(words.end() - 1) ? " or " : ", ") + w;
    }
    usage(command, std::string(name) + " wants " + list + ", not '" + *v + "'");
    return false;
}

namespace {

std::optional<double> number_of(const std::string& v) {
    double d = 0;
    const auto [end, ec] = compat::from_chars(v.data(), v.data() + v.size(), d);
    // NaN has to be refused here: it compares false with everything, so it would pass the range
    // tests of both callers.
    if (v.empty() || ec != std::errc{} || end != v.data() + v.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

}  // namespace

bool positive_option(const Command& command, const Arguments& args, const char* name, std::optional<double>& value) {
    const std::string* v = args.value(name);
    if (!v) return true;
    const std::optional<double> d = number_of(*v);
    if (!d || *d <= 0) {
        usage(command, std::string(name) + " wants a number above 0, not '" + *v + "'");
        return false;
    }
    value = d;
    return true;
}

bool ranged_option(const Command& command, const Arguments& args, const char* name, double low, double high,
                   bool whole, std::optional<double>& value) {
    const std::string* v = args.value(name);
    if (!v) return true;
    const std::optional<double> d = number_of(*v);
    // Both bounds are allowed values. With whole set, 3.5 fails because trunc gives 3, while "3.0"
    // passes.
    if (!d || *d < low || *d > high || (whole && *d != std::trunc(*d))) {
        char text[64];
        std::snprintf(text, sizeof text, " wants a %s from %g to %g, not '", whole ? "whole number" : "number", low,
                      high);
        usage(command, std::string(name) + text + *v + "'");
        return false;
    }
    value = d;
    return true;
}

}  // namespace lp_tool
