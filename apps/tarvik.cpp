// The editor in an SDL window, started in its program directory inside a
// game directory.

#include <cstdio>
#include <filesystem>

#include "flow/run.h"
#include "platform/host.h"
#include "platform/sdl_host.h"

int main() {
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    if (ec) {
        std::fputs("tarvik: cannot find the current directory\n", stderr);
        return 1;
    }
    // Binding the host makes this the program's directory. Screenshots go
    // where the program was started, whatever it enters later.
    dos::SdlHost host(here.string());
    dos::bind_host(&host);
    const int code = run();
    dos::bind_host(nullptr);
    std::fflush(stdout);
    return code;
}
