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

std::string help() {
    return std::string(USAGE) +
           "\n"
           "The editor of the games' AI racing lines, in a window. Started without options in\n"
           "the program directory \"tarvik\" of a game directory; what the options leave out\n"
           "it asks.\n\n" +
           START_OPTIONS_HELP + WINDOW_OPTIONS_HELP + COMMON_OPTIONS_HELP;
}

}  // namespace

int main(int argc, char** argv) {
    // Started from a console, its lines go there; started without one, its
    // usage errors, --help, --version and the lines that tell of a problem
    // are shown in one message box as it ends.
    const bool console = dos::attach_console();
    ProgramLines lines(console);
    CommandLine line;
    if (auto done = read_command_line({"tarvik", {"--latency-log"}, {"--visual-bell", "--no-visual-bell"}, help},
                                      argc, argv, line, lines))
        return *done;
    dos::SdlHostOptions options;
    const bool bell = line.flags.count("--visual-bell") > 0, no_bell = line.flags.count("--no-visual-bell") > 0;
    if (bell && no_bell) return lines.fail("tarvik", "--visual-bell and --no-visual-bell exclude each other");
    if (bell) options.bell = dos::SdlHostOptions::Bell::on;
    if (no_bell) options.bell = dos::SdlHostOptions::Bell::off;
    options.latency_log = line.values["--latency-log"];

    DirectStart start;
    StartPlace place;
    std::string error;
    if (!settle_command_line("tarvik", line, start, place, error)) return lines.fail("tarvik", error);

#ifdef __EMSCRIPTEN__
    // The page offers each screenshot put here as a download.
    options.screenshot_dir = "/screenshots";
#else
    // Screenshots go into the program directory.
    options.screenshot_dir = place.program;
#endif
    int code;
    {
        dos::SdlHost host(std::move(options));
        code = run_on(host, start);
        // The console has had every line; the box gets those of a problem.
        if (!console) lines.put(stdout, problem_lines(host.console_text()) + host.host_problems());
    }
    code = lines.end(code);
#ifdef __EMSCRIPTEN__
    // In the page main has handed its stack back to the browser long ago
    // (each wait does): the exit is made here, once the window is closed,
    // so that the page hears of it.
    emscripten_force_exit(code);
#endif
    return code;
}
