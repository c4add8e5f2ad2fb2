// The editor in an SDL window, started in its program directory inside a
// game directory.

#include <cstdio>
#include <cstring>
#include <string>

#include "flow/problem_lines.h"
#include "flow/run.h"
#include "platform/host.h"
#include "platform/os_files.h"
#include "platform/program_start.h"
#include "platform/sdl_host.h"

namespace {

constexpr const char* USAGE = "usage: tarvik [--visual-bell | --no-visual-bell] [--latency-log FILE]";

// False with a message on standard error on a usage error.
bool parse(int argc, char** argv, dos::SdlHostOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--visual-bell") {
            options.bell = dos::SdlHostOptions::Bell::on;
        } else if (arg == "--no-visual-bell") {
            options.bell = dos::SdlHostOptions::Bell::off;
        } else if (arg == "--latency-log" && i + 1 < argc && *argv[i + 1]) {
            options.latency_log = argv[++i];
        } else {
            std::fprintf(stderr, "tarvik: %s %s\n(%s)\n", arg == "--latency-log" ? "needs a file after" : "unknown option",
                         arg.c_str(), USAGE);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Started from a console, its lines go there; started without one, the
    // lines that tell of a problem are shown as it ends.
    const bool console = dos::attach_console();
    dos::ProgramArguments arguments(argc, argv);
    argc = arguments.argc();
    argv = arguments.argv();
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::puts(USAGE);
        return 0;
    }
    dos::SdlHostOptions options;
    if (!parse(argc, argv, options)) return 2;
    const auto here = dos::os::working_directory();
    if (!here) {
        std::fputs("tarvik: cannot find the current directory\n", stderr);
        return 1;
    }
    // Binding the host makes this the program's directory. Screenshots go
    // where the program was started, whatever it enters later.
    options.screenshot_dir = *here;
    dos::SdlHost host(std::move(options));
    dos::bind_host(&host);
    const int code = run();
    dos::bind_host(nullptr);
    std::fflush(stdout);
    if (!console) {
        const std::string problems = problem_lines(host.console_text()) + host.host_problems();
        if (!problems.empty()) dos::show_problems("Tarvik", problems);
    }
    return code;
}
