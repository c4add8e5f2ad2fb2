// The editor in an SDL window, started in its program directory inside a
// game directory.

#include <cstdio>
#include <filesystem>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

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
#ifdef __EMSCRIPTEN__
    // The page offers each screenshot put here as a download.
    const std::string screenshots = "/screenshots";
#else
    // Screenshots go where the program was started, whatever it enters later.
    const std::string screenshots = here.string();
#endif
    int code;
    {
        // Binding the host makes this the program's directory.
        dos::SdlHost host(screenshots);
        dos::bind_host(&host);
        code = run();
        dos::bind_host(nullptr);
    }
    std::fflush(stdout);
#ifdef __EMSCRIPTEN__
    // In the page main has handed its stack back to the browser long ago
    // (each wait does): the exit is made here, so that the page hears of it.
    emscripten_force_exit(code);
#endif
    return code;
}
