// The editor in an SDL window, started in its program directory inside a
// game directory.

#include <cstdio>

#include "flow/problem_lines.h"
#include "flow/run.h"
#include "platform/host.h"
#include "platform/os_files.h"
#include "platform/program_start.h"
#include "platform/sdl_host.h"

int main() {
    // Started from a console, its lines go there; started without one, the
    // lines that tell of a problem are shown as it ends.
    const bool console = dos::attach_console();
    const auto here = dos::os::working_directory();
    if (!here) {
        std::fputs("tarvik: cannot find the current directory\n", stderr);
        return 1;
    }
    // Binding the host makes this the program's directory. Screenshots go
    // where the program was started, whatever it enters later.
    dos::SdlHost host(*here);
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
