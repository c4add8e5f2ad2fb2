// The editor in an SDL window, started in its program directory inside a
// game directory, or told where on the command line.

#include <cstdio>
#include <string>

#include "flow/problem_lines.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "flow/run.h"
#include "platform/dosfile.h"
#include "platform/host.h"
#include "platform/program_start.h"
#include "platform/sdl_host.h"
#include "start_options.h"
#include "tarvik_version.h"

namespace {

constexpr const char* USAGE =
    "usage: tarvik [--game DIR] [--track TRKID] [--lp | --txt]\n"
    "              [--visual-bell | --no-visual-bell] [--latency-log FILE]";

constexpr const char* WINDOW_OPTIONS_HELP =
    "  --visual-bell       flash the window's borders with every signal\n"
    "  --no-visual-bell    never flash them, even without sound\n"
    "  --latency-log FILE  measure the latency of keys and tones, the figures into FILE\n";

int fail(const std::string& message) {
    std::fprintf(stderr, "tarvik: %s\n", message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Started from a console, its lines go there; started without one, the
    // lines that tell of a problem are shown as it ends.
    const bool console = dos::attach_console();
    dos::ProgramArguments arguments(argc, argv);
    argc = arguments.argc();
    argv = arguments.argv();
    CommandLine line;
    std::string error;
    if (!parse_command_line(argc, argv, {"--latency-log"}, {"--visual-bell", "--no-visual-bell"}, line, error))
        return fail(error + " (tarvik --help)");
    if (line.help) {
        std::printf("%s\n"
                    "The editor of the games' AI racing lines, in a window. Started without options in\n"
                    "the program directory \"tarvik\" of a game directory; what the options leave out\n"
                    "it asks.\n\n%s%s%s",
                    USAGE, START_OPTIONS_HELP, WINDOW_OPTIONS_HELP, COMMON_OPTIONS_HELP);
        return 0;
    }
    if (line.version) {
        std::printf("tarvik %s\n", TARVIK_VERSION);
        return 0;
    }
    dos::SdlHostOptions options;
    const bool bell = line.flags.count("--visual-bell") > 0, no_bell = line.flags.count("--no-visual-bell") > 0;
    if (bell && no_bell) return fail("--visual-bell and --no-visual-bell exclude each other");
    if (bell) options.bell = dos::SdlHostOptions::Bell::on;
    if (no_bell) options.bell = dos::SdlHostOptions::Bell::off;
    options.latency_log = line.values["--latency-log"];

    DirectStart start;
    StartPlace place;
    if (!settle_command_line("tarvik", line, start, place, error)) return fail(error);

#ifdef __EMSCRIPTEN__
    // The page offers each screenshot put here as a download.
    options.screenshot_dir = "/screenshots";
#else
    // Screenshots go into the program directory.
    options.screenshot_dir = place.program;
#endif
    int code;
    std::string problems;  // for a user without a console
    {
        // Binding the host starts the DOS layer in the process's directory;
        // the run takes place in the program directory.
        dos::SdlHost host(std::move(options));
        dos::bind_host(&host);
        dos::set_current_directory(place.program);
        code = run(start);
        dos::bind_host(nullptr);
        if (!console) problems = problem_lines(host.console_text()) + host.host_problems();
    }
    std::fflush(stdout);
    if (!problems.empty()) dos::show_problems("Tarvik", problems);
#ifdef __EMSCRIPTEN__
    // In the page main has handed its stack back to the browser long ago
    // (each wait does): the exit is made here, once the window is closed,
    // so that the page hears of it.
    emscripten_force_exit(code);
#endif
    return code;
}
