// The editor in an SDL window, started in its program directory inside a
// game directory.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "flow/run.h"
#include "platform/host.h"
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
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::puts(USAGE);
        return 0;
    }
    dos::SdlHostOptions options;
    if (!parse(argc, argv, options)) return 2;
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    if (ec) {
        std::fputs("tarvik: cannot find the current directory\n", stderr);
        return 1;
    }
#ifdef __EMSCRIPTEN__
    // The page offers each screenshot put here as a download.
    options.screenshot_dir = "/screenshots";
#else
    // Screenshots go where the program was started, whatever it enters later.
    options.screenshot_dir = here.string();
#endif
    int code;
    {
        // Binding the host makes this the program's directory.
        dos::SdlHost host(std::move(options));
        dos::bind_host(&host);
        code = run();
        dos::bind_host(nullptr);
    }
    std::fflush(stdout);
#ifdef __EMSCRIPTEN__
    // In the page main has handed its stack back to the browser long ago
    // (each wait does): the exit is made here, once the window is closed,
    // so that the page hears of it.
    emscripten_force_exit(code);
#endif
    return code;
}
