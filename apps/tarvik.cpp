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
#include "platform/standard_output.h"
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

// The program's own lines: on the console it was started from, or, started
// without one (a double click, a shortcut), in one message box as it ends.
class Said {
public:
    explicit Said(bool console) : console_(console) {}
    void put(std::FILE* stream, const std::string& text) {
        if (console_) dos::print_text(stream, text);
        else box_ += text;
    }
    // Ends the program with `code`, the box shown first when it has lines.
    int end(int code) {
        std::fflush(stdout);
        if (!box_.empty()) dos::show_problems("Tarvik", box_);
        return code;
    }

private:
    bool console_;
    std::string box_;
};

int fail(Said& said, const std::string& message) {
    said.put(stderr, "tarvik: " + message + "\n");
    return said.end(2);
}

}  // namespace

int main(int argc, char** argv) {
    // Started from a console, its lines go there; started without one, the
    // lines that tell of a problem are shown as it ends.
    const bool console = dos::attach_console();
    Said said(console);
    dos::ProgramArguments arguments(argc, argv);
    argc = arguments.argc();
    argv = arguments.argv();
    CommandLine line;
    std::string error;
    if (!parse_command_line(argc, argv, {"--latency-log"}, {"--visual-bell", "--no-visual-bell"}, line, error))
        return fail(said, error + " (tarvik --help)");
    if (line.help) {
        said.put(stdout, std::string(USAGE) +
                             "\n"
                             "The editor of the games' AI racing lines, in a window. Started without options in\n"
                             "the program directory \"tarvik\" of a game directory; what the options leave out\n"
                             "it asks.\n\n" +
                             START_OPTIONS_HELP + WINDOW_OPTIONS_HELP + COMMON_OPTIONS_HELP);
        return said.end(0);
    }
    if (line.version) {
        said.put(stdout, std::string("tarvik ") + TARVIK_VERSION + "\n");
        return said.end(0);
    }
    dos::SdlHostOptions options;
    const bool bell = line.flags.count("--visual-bell") > 0, no_bell = line.flags.count("--no-visual-bell") > 0;
    if (bell && no_bell) return fail(said, "--visual-bell and --no-visual-bell exclude each other");
    if (bell) options.bell = dos::SdlHostOptions::Bell::on;
    if (no_bell) options.bell = dos::SdlHostOptions::Bell::off;
    options.latency_log = line.values["--latency-log"];

    DirectStart start;
    StartPlace place;
    if (!settle_command_line("tarvik", line, start, place, error)) return fail(said, error);

#ifdef __EMSCRIPTEN__
    // The page offers each screenshot put here as a download.
    options.screenshot_dir = "/screenshots";
#else
    // Screenshots go into the program directory.
    options.screenshot_dir = place.program;
#endif
    int code;
    {
        // Binding the host starts the DOS layer in the process's directory;
        // the run takes place in the program directory.
        dos::SdlHost host(std::move(options));
        dos::bind_host(&host);
        dos::set_current_directory(place.program);
        code = run(start);
        dos::bind_host(nullptr);
        // The console has had every line; the box gets those of a problem.
        if (!console) said.put(stdout, problem_lines(host.console_text()) + host.host_problems());
    }
    code = said.end(code);
#ifdef __EMSCRIPTEN__
    // In the page main has handed its stack back to the browser long ago
    // (each wait does): the exit is made here, once the window is closed,
    // so that the page hears of it.
    emscripten_force_exit(code);
#endif
    return code;
}
