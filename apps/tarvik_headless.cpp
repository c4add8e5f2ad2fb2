// The program on the script host: keys from a key script, a virtual clock,
// screenshots and a tone log, for tests and for reproducing a session.


#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>

#include "flow/run.h"
#include "platform/host.h"
#include "platform/host_files.h"
#include "platform/os_files.h"
#include "platform/program_start.h"
#include "platform/program_exit.h"
#include "platform/script_host.h"

namespace {

constexpr const char* USAGE = "usage: tarvik-headless [--keys FILE] [--shots DIR] [--tones FILE] [--realtime]";

int fail(const std::string& message) {
    std::fprintf(stderr, "tarvik-headless: %s\n", message.c_str());
    return 2;
}

struct Options {
    std::string keys;  // empty: no keys
    std::string shots;
    std::string tones;
    bool realtime = false;
};

// False with `error` set on a usage error.
bool parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool has_value = false;
        if (const std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            has_value = true;
        }
        if (arg == "--realtime" && !has_value) {
            o.realtime = true;
            continue;
        }
        std::string* target = arg == "--keys" ? &o.keys : arg == "--shots" ? &o.shots : arg == "--tones" ? &o.tones : nullptr;
        if (!target) {
            error = "unknown option " + std::string(argv[i]);
            return false;
        }
        if (!has_value) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            value = argv[++i];
        }
        if (value.empty()) {
            error = arg + " needs a value";
            return false;
        }
        *target = value;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    dos::start_console_program();
    dos::ProgramArguments arguments(argc, argv);
    argc = arguments.argc();
    argv = arguments.argv();
    Options options;
    std::string error;
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::puts(USAGE);
        return 0;
    }
    if (!parse(argc, argv, options, error)) return fail(error + " (" + USAGE + ")");

    std::string script;
    if (options.keys == "-") {
        script.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        if (std::cin.bad()) return fail("cannot read the key script from standard input");
    } else if (!options.keys.empty()) {
        auto text = dos::read_host_file(options.keys);
        if (!text) return fail("cannot read the key script " + options.keys);
        script = std::move(*text);
    }
    auto events = dos::parse_key_script(script, error);
    if (!events) return fail((options.keys == "-" ? std::string("standard input") : options.keys) + ": " + error);

    if (!options.shots.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(dos::os::fs_path(options.shots), ec);
        if (!std::filesystem::is_directory(dos::os::fs_path(options.shots), ec))
            return fail("cannot create the directory " + options.shots);
    }

    // Binding the host makes the working directory the program's.
    if (!dos::os::working_directory()) return fail("cannot find the current directory");

    dos::ScriptOptions host_options;
    host_options.shots_dir = options.shots;
    host_options.realtime = options.realtime;
    host_options.console_out = stdout;
    dos::ScriptHost host(std::move(*events), host_options);
    dos::bind_host(&host);
    int code;
    try {
        code = run();
    } catch (const dos::ProgramExit& e) {
        code = e.code;  // run() turns exits into codes; this keeps a stray one from aborting
    }
    std::fflush(stdout);

    bool outputs_ok = true;
    if (!host.write_error().empty()) {
        fail(host.write_error());
        outputs_ok = false;
    }
    if (!options.shots.empty() && !host.write_last_shot()) {
        fail("cannot write " + options.shots + "/last.png");
        outputs_ok = false;
    }
    if (!options.tones.empty() && !dos::replace_host_file(options.tones, host.tone_log())) {
        fail("cannot write " + options.tones);
        outputs_ok = false;
    }
    dos::bind_host(nullptr);
    if (host.keys_ended()) std::fputs("tarvik-headless: key script ended\n", stderr);
    if (!outputs_ok) return 2;
    if (host.keys_ended()) return 3;
    return code;
}
