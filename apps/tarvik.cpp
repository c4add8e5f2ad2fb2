// The editor in an SDL window, started in its program directory inside a
// game directory, or told where on the command line.

#include <cstdio>
#include <string>

#include "flow/run.h"
#include "platform/dosfile.h"
#include "platform/host.h"
#include "platform/sdl_host.h"
#include "start_options.h"
#include "tarvik_version.h"

namespace {

constexpr const char* USAGE = "usage: tarvik [--game DIR] [--track TRKID] [--lp | --txt]";

int fail(const std::string& message) {
    std::fprintf(stderr, "tarvik: %s\n", message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line;
    std::string error;
    if (!parse_command_line(argc, argv, {}, {}, line, error)) return fail(error + " (" + USAGE + ")");
    if (line.help) {
        std::printf("%s\n"
                    "The editor of the games' AI racing lines, in a window. Started without options in\n"
                    "the program directory \"tarvik\" of a game directory; what the options leave out\n"
                    "it asks.\n\n%s",
                    USAGE, START_OPTIONS_HELP);
        return 0;
    }
    if (line.version) {
        std::printf("tarvik %s\n", TARVIK_VERSION);
        return 0;
    }
    DirectStart start;
    StartPlace place;
    if (!settle_command_line("tarvik", line, start, place, error)) return fail(error);

    // Binding the host starts the DOS layer in the process's directory; the
    // run takes place in the program directory. Screenshots go there too.
    dos::SdlHost host(place.program);
    dos::bind_host(&host);
    dos::set_current_directory(place.program);
    const int code = run(start);
    dos::bind_host(nullptr);
    std::fflush(stdout);
    return code;
}
