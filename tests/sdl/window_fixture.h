#pragma once
// The tarvik program in a real window: an X server of the test's own, the
// program started on it, keys and the mouse driven with xdotool, the window
// captured with xwd and compared pixel for pixel with what it must show.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/letterbox.h"
#include "platform/sdl_picture.h"
#include "process_fixture.h"
#include "support/test_support.h"

namespace sdltest {

using namespace std::chrono_literals;

// An X server of the test's own, on a display number it picks itself.
class XServer {
public:
    explicit XServer(const std::string& xvfb) {
        int fds[2];
        if (pipe(fds) != 0) return;
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        fcntl(fds[1], F_SETFD, FD_CLOEXEC);
        child_.emplace(std::vector<std::string>{xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                                                "-nolisten", "tcp", "-noreset"},
                       "", environment({}), "", "", fds[1]);
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        while (std::chrono::steady_clock::now() < deadline && poll(&p, 1, 100) >= 0) {
            if (!(p.revents & (POLLIN | POLLHUP))) continue;
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    const std::string& display() const { return display_; }

private:
    std::optional<Child> child_;
    std::string display_;
};

struct Image {
    int w = 0, h = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB
    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * w + x]; }
};

inline std::uint32_t be32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

// A true-colour XWD dump, as xwd writes it.
inline std::optional<Image> parse_xwd(const std::string& b) {
    if (b.size() < 100) return std::nullopt;
    auto field = [&](int i) { return be32(b, static_cast<std::size_t>(i) * 4); };
    const std::uint32_t header = field(0), format = field(2), width = field(4), height = field(5), order = field(7);
    const std::uint32_t bpp = field(11), line = field(12), masks[3] = {field(14), field(15), field(16)}, ncolors = field(19);
    if (format != 2 || (bpp != 24 && bpp != 32) || width == 0 || height == 0) return std::nullopt;
    const std::size_t data = header + static_cast<std::size_t>(ncolors) * 12;
    if (b.size() < data + static_cast<std::size_t>(line) * height) return std::nullopt;
    Image img;
    img.w = static_cast<int>(width);
    img.h = static_cast<int>(height);
    img.rgb.resize(static_cast<std::size_t>(width) * height);
    const std::size_t bytes = bpp / 8;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t p = data + static_cast<std::size_t>(y) * line + x * bytes;
            std::uint32_t v = 0;
            for (std::size_t k = 0; k < bytes; ++k) {
                const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(b[p + k]));
                v |= order == 0 ? byte << (8 * k) : byte << (8 * (bytes - 1 - k));
            }
            std::uint32_t rgb = 0;
            for (std::uint32_t m : masks) {
                int shift = 0;
                while (m && !((m >> shift) & 1)) ++shift;
                rgb = rgb << 8 | ((v & m) >> shift & 0xFF);
            }
            img.rgb[static_cast<std::size_t>(y) * width + x] = rgb;
        }
    return img;
}

// The window shows `want` letterboxed, black around; with the bell on, the
// borders in the bell's colour, or where the picture fills the window, a
// frame of its outermost 2 pixels in it over the picture.
inline ::testing::AssertionResult shows(const Image& img, const dos::Framebuffer& want, bool bell = false) {
    const dos::Rect box = dos::letterbox(img.w, img.h);
    const int f = dos::sdl::WindowPicture::BELL_FRAME;
    const bool frame_bell = img.w - box.w < 2 * f && img.h - box.h < 2 * f;
    int wrong = 0;
    std::ostringstream first;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const auto p = dos::picture_point(box, x, y);
            const bool on_frame = x < f || y < f || x >= img.w - f || y >= img.h - f;
            std::uint32_t expected = p ? dos::VGA_PALETTE[want.at(p->x, p->y) & 15] : 0;
            if (bell && (frame_bell ? on_frame : !p)) expected = dos::sdl::WindowPicture::BELL_RGB;
            if (img.at(x, y) != expected && wrong++ == 0)
                first << "window pixel (" << x << ", " << y << ") is " << std::hex << img.at(x, y) << ", expected "
                      << expected << std::dec << (p ? "" : " (border)");
        }
    if (wrong == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " pixels differ in " << img.w << "x" << img.h << " (picture at "
                                         << box.x << "," << box.y << " " << box.w << "x" << box.h << ", bell "
                                         << (bell ? "on" : "off") << "); first: " << first.str();
}

// A NASCAR Racing 2 game with one track, "a" in its menu.
inline std::string game(const std::string& root) {
    const std::string program = test::make_game(root, 2);
    test::TrackLayout layout;
    layout.trkid = "atlanta";
    layout.files = 10;
    test::make_track(root, layout);
    return program;
}

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        const char* ci = std::getenv("CI");
        for (const char* tool : {"Xvfb", "xdotool", "xwd", "setxkbmap"}) {
            const std::string path = on_path(tool);
            if (!path.empty()) {
                tools.push_back(path);
                continue;
            }
            if (ci && std::string(ci) == "true") FAIL() << tool << " is missing; tools/install-deps.sh installs it";
            GTEST_SKIP() << "the window test needs " << tool << " (tools/install-deps.sh installs it)";
        }
    }

    // Starts the X server (once) and tarvik on it in `program` with these
    // arguments and environment, and focuses its window. Its standard output
    // and error go to dir/tarvik.out and dir/tarvik.err.
    ::testing::AssertionResult launch(const std::string& program, const std::string& dir,
                                      const std::vector<std::string>& args = {},
                                      const std::vector<std::string>& env = {"SDL_AUDIODRIVER=dummy"}) {
        if (!server) server.emplace(tools[0]);
        display = server->display();
        if (display.empty()) return ::testing::AssertionFailure() << "Xvfb did not start";
        // In a sanitizer build, the system libraries SDL loads for a window
        // (D-Bus among them) keep allocations to the end: not the program's leaks.
        const char* asan = std::getenv("ASAN_OPTIONS");
        std::vector<std::string> add = env;
        add.push_back("DISPLAY=" + display);
        add.push_back("ASAN_OPTIONS=" + (asan ? std::string(asan) + ":" : std::string()) + "detect_leaks=0");
        std::vector<std::string> argv = {TARVIK_BINARY_DIR "/tarvik"};
        argv.insert(argv.end(), args.begin(), args.end());
        out = dir + "/tarvik.out";
        err = dir + "/tarvik.err";
        tarvik.emplace(argv, program, environment({"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"}, add), out, err);
        window.clear();
        for (auto deadline = std::chrono::steady_clock::now() + 15s; window.empty() && std::chrono::steady_clock::now() < deadline;) {
            const auto found = x({"search", "--classname", "^tarvik$"});
            window = found.out.substr(0, found.out.find('\n'));
            if (window.empty()) std::this_thread::sleep_for(100ms);
        }
        if (window.empty()) return ::testing::AssertionFailure() << "no window titled Tarvik; " << test::read_file(err);
        if (x({"windowfocus", "--sync", window}).code != std::optional<int>(0))
            return ::testing::AssertionFailure() << "cannot focus the window";
        return ::testing::AssertionSuccess();
    }

    std::vector<std::string> x_env() const { return environment({"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, {"DISPLAY=" + display}); }

    Result x(std::vector<std::string> args) {
        args.insert(args.begin(), tools[1]);
        return run(args, "", x_env(), 20s);
    }

    // Types keys (xdotool names) with a pause between them.
    ::testing::AssertionResult type(const std::vector<std::string>& keys, int delay_ms = 20) {
        std::vector<std::string> args = {"key", "--delay", std::to_string(delay_ms)};
        args.insert(args.end(), keys.begin(), keys.end());
        if (x(args).code == std::optional<int>(0)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "xdotool could not type";
    }

    std::optional<Image> capture() {
        const auto r = run({tools[2], "-id", window, "-silent"}, "", x_env(), 20s);
        if (!r.code || *r.code != 0) return std::nullopt;
        return parse_xwd(r.out);
    }

    // Captures until the window shows `want` (with the bell on or off) or
    // the time is up.
    ::testing::AssertionResult window_shows(const dos::Framebuffer& want, bool bell = false) {
        ::testing::AssertionResult last = ::testing::AssertionFailure() << "no capture of the window";
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (const auto img = capture()) {
                last = shows(*img, want, bell);
                if (last) return last;
            }
            std::this_thread::sleep_for(50ms);
        }
        return last;
    }

    std::string title() {
        const auto r = x({"getwindowname", window});
        return r.out.substr(0, r.out.find('\n'));
    }

    ::testing::AssertionResult title_becomes(const std::string& want) {
        std::string now;
        for (auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;) {
            now = title();
            if (now == want) return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(50ms);
        }
        return ::testing::AssertionFailure() << "the title is \"" << now << "\", not \"" << want << "\"";
    }

    // The window's size, as the X server has it.
    std::pair<int, int> size() {
        const auto r = x({"getwindowgeometry", window});
        int w = 0, h = 0;
        const std::size_t at = r.out.find("Geometry: ");
        if (at != std::string::npos) std::sscanf(r.out.c_str() + at, "Geometry: %dx%d", &w, &h);
        return {w, h};
    }

    std::vector<std::string> tools;  // Xvfb, xdotool, xwd, setxkbmap
    std::optional<XServer> server;
    std::string display;
    std::optional<Child> tarvik;
    std::string window;
    std::string out, err;  // tarvik's standard output and error
};

}  // namespace sdltest
