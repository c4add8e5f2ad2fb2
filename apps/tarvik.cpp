// The editor in an SDL window, started in its program directory inside a
// game directory, or told where on the command line.

#include <cstdio>
#include <string>

#include "flow/problem_lines.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/program_start.h"
#include "platform/sdl_host.h"
#include "start_options.h"

namespace {

constexpr const char* USAGE =
    "usage: tarvik [--game DIR] [--track TRKID] [--lp | --txt]\n"
    "              [--visual-bell | --no-visual-bell] [--latency-log FILE]";

constexpr const char* WINDOW_OPTIONS_HELP =
    "  --visual-bell       flash the window's borders with every signal\n"
    "  --no-visual-bell    never flash them, even without sound\n"
    "  --latency-log FILE  measure the latency of keys and tones, the figures into FILE\n";

void print_help() {
    std::printf("%s\n"
                "The editor of the games' AI racing lines, in a window. Started without options in\n"
                "the program directory \"tarvik\" of a game directory; what the options leave out\n"
                "it asks.\n\n%s%s%s",
                USAGE, START_OPTIONS_HELP, WINDOW_OPTIONS_HELP, COMMON_OPTIONS_HELP);
}

int fail(const std::string& message) { return ::fail("tarvik", message); }

}  // namespace

int main(int argc, char** argv) {
    // Started from a console, its lines go there; started without one, the
    // lines that tell of a problem are shown as it ends.
    const bool console = dos::attach_console();
    CommandLine line;
    if (auto done = read_command_line({"tarvik", {"--latency-log"}, {"--visual-bell", "--no-visual-bell"}, print_help},
                                      argc, argv, line))
        return *done;
    dos::SdlHostOptions options;
    const bool bell = line.flags.count("--visual-bell") > 0, no_bell = line.flags.count("--no-visual-bell") > 0;
    if (bell && no_bell) return fail("--visual-bell and --no-visual-bell exclude each other");
    if (bell) options.bell = dos::SdlHostOptions::Bell::on;
    if (no_bell) options.bell = dos::SdlHostOptions::Bell::off;
    options.latency_log = line.values["--latency-log"];

    DirectStart start;
    StartPlace place;
    std::string error;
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
        dos::SdlHost host(std::move(options));
        code = run_on(host, place, start);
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
