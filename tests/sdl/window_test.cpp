// The tarvik program in a real window: an X server of its own, keys typed
// with xdotool, the window captured with xwd and scaled back to 640x480,
// compared pixel for pixel with the script host given the same keys.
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
#include "platform/png.h"
#include "platform/sdl_host.h"
#include "process_fixture.h"
#include "x11_close.h"
#include "support/test_support.h"

namespace {

using namespace std::chrono_literals;

TEST(Letterbox, LargestWholeScaleCentred) {
    struct Case {
        int w, h;
        dos::SdlHost::Rect want;
    };
    const std::vector<Case> cases = {
        {640, 480, {0, 0, 640, 480}},
        {1280, 960, {0, 0, 1280, 960}},
        {1280, 1024, {0, 32, 1280, 960}},
        {1270, 1000, {315, 260, 640, 480}},   // not quite twice: once
        {1920, 1080, {320, 60, 1280, 960}},
        {3840, 2160, {640, 120, 2560, 1920}},  // four times: the height limits
        {320, 480, {0, 120, 320, 240}},       // smaller than the screen: fitted
        {400, 200, {67, 0, 266, 200}},
    };
    for (const auto& c : cases) {
        const auto r = dos::SdlHost::letterbox(c.w, c.h);
        const auto& e = c.want;
        EXPECT_TRUE(r.x == e.x && r.y == e.y && r.w == e.w && r.h == e.h)
            << c.w << "x" << c.h << ": " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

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
                       "", sdltest::environment({}), "", "", fds[1]);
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
    std::optional<sdltest::Child> child_;
    std::string display_;
};

struct Image {
    int w = 0, h = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB
    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * w + x]; }
};

std::uint32_t be32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

// A true-colour XWD dump, as xwd writes it.
std::optional<Image> parse_xwd(const std::string& b) {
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

int palette_index(std::uint32_t rgb) {
    for (int i = 0; i < 16; ++i)
        if (dos::VGA_PALETTE[static_cast<std::size_t>(i)] == rgb) return i;
    return -1;
}

// The window shows `want`: at the largest whole-number scale that fits,
// centred, every pixel of each scaled block the screen pixel's palette
// colour, black around.
::testing::AssertionResult shows(const Image& img, const dos::Framebuffer& want) {
    const int s = std::min(img.w / 640, img.h / 480);
    if (s < 1) return ::testing::AssertionFailure() << "window of " << img.w << "x" << img.h;
    const int ox = (img.w - 640 * s) / 2, oy = (img.h - 480 * s) / 2;
    int wrong = 0;
    std::ostringstream first;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const bool inside = x >= ox && x < ox + 640 * s && y >= oy && y < oy + 480 * s;
            const int expected = inside ? want.at((x - ox) / s, (y - oy) / s) : 0;
            const int got = palette_index(img.at(x, y));
            if (got != expected && wrong++ == 0)
                first << "window pixel (" << x << ", " << y << ") is " << std::hex << img.at(x, y) << std::dec
                      << ", expected colour " << expected << (inside ? "" : " (border)");
        }
    if (wrong == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " pixels differ at scale " << s << " in " << img.w << "x" << img.h
                                         << "; first: " << first.str();
}

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        const char* ci = std::getenv("CI");
        for (const char* tool : {"Xvfb", "xdotool", "xwd", "setxkbmap"}) {
            const std::string path = sdltest::on_path(tool);
            if (!path.empty()) {
                tools.push_back(path);
                continue;
            }
            if (ci && std::string(ci) == "true") FAIL() << tool << " is missing; tools/install-deps.sh installs it";
            GTEST_SKIP() << "the window test needs " << tool << " (tools/install-deps.sh installs it)";
        }
    }

    std::vector<std::string> x_env() const { return sdltest::environment({"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, {"DISPLAY=" + display}); }

    sdltest::Result x(std::vector<std::string> args) {
        args.insert(args.begin(), tools[1]);
        return sdltest::run(args, "", x_env(), 20s);
    }

    std::optional<Image> capture() {
        const auto r = sdltest::run({tools[2], "-id", window, "-silent"}, "", x_env(), 20s);
        if (!r.code || *r.code != 0) return std::nullopt;
        return parse_xwd(r.out);
    }

    // Captures until the window shows `want` or the time is up.
    ::testing::AssertionResult window_shows(const dos::Framebuffer& want) {
        ::testing::AssertionResult last = ::testing::AssertionFailure() << "no capture of the window";
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (const auto img = capture()) {
                last = shows(*img, want);
                if (last) return last;
            }
            std::this_thread::sleep_for(100ms);
        }
        return last;
    }

    std::vector<std::string> tools;  // Xvfb, xdotool, xwd, setxkbmap
    std::string display;
    std::string window;
};

// A NASCAR Racing 2 game with one track.
std::string game(const std::string& root) {
    const std::string program = test::make_game(root, 2);
    test::TrackLayout layout;
    layout.trkid = "atlanta";
    layout.files = 10;
    test::make_track(root, layout);
    return program;
}

TEST_F(Window, ShowsWhatTheScriptHostShowsForTheSameKeys) {
    // Each step: the keys typed into the window ("layout:XX" switches the
    // keyboard layout, "close" asks the window to close), the same keys as
    // a script, and what else the step checks.
    enum Check { NONE, F12_SAVES, RESIZED };
    struct Step {
        std::vector<std::string> typed;
        std::string script;
        Check check = NONE;
    };
    const std::vector<Step> steps = {
        {{}, ""},           // the track menu under the title
        {{"a"}, "a"},       // the editor on the first track
        {{"Right", "Right", "Right", "plus", "plus", "bracketright", "F2", "Tab"}, "RIGHT RIGHT RIGHT + + ] F2 TAB", F12_SAVES},
        // A German layout: [ and ] need AltGr, + and - are keys of their own.
        {{"layout:de", "ISO_Level3_Shift+8", "ISO_Level3_Shift+8", "minus", "plus", "plus", "layout:us"}, "[ [ - + +"},
        {{"alt+p"}, "ALT-P", RESIZED},       // adjust mode
        {{"Escape", "close"}, "ESC CLOSE"},  // out of it, then the window's close: the exit menu
    };
    std::string script;
    for (const auto& s : steps) script += s.script + " SHOT ";
    script += "ESC";  // leave without saving

    test::TempDir root;
    test::make_dirs(root / "ref");
    test::make_dirs(root / "headless");
    test::make_dirs(root / "window");
    const std::string ref_program = game(root / "ref");
    auto reference = test::run_program(ref_program, script);
    ASSERT_EQ(reference->exit_code, 0);
    const auto& shots = reference->host.shots();
    ASSERT_EQ(shots.size(), steps.size());

    // tarvik-headless gives the same screens.
    test::write_file(root / "keys", script);
    const auto headless = sdltest::run({TARVIK_BINARY_DIR "/tarvik-headless", "--keys", root / "keys", "--shots", root / "shots"},
                                       game(root / "headless"), sdltest::environment({}));
    ASSERT_EQ(headless.code, std::optional<int>(0)) << headless.err;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        char name[48];
        std::snprintf(name, sizeof name, "/shots/shot-%03zu.png", i + 1);
        EXPECT_TRUE(test::read_file(root.path() + name) == dos::encode_png(shots[i])) << name;
    }

    XServer server(tools[0]);
    display = server.display();
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    const std::string program = game(root / "window");
    // In a sanitizer build, the system libraries SDL loads for a window
    // (D-Bus among them) keep allocations to the end: not the program's leaks.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asan_options = "ASAN_OPTIONS=" + (asan ? std::string(asan) + ":" : std::string()) + "detect_leaks=0";
    sdltest::Child tarvik({TARVIK_BINARY_DIR "/tarvik"}, program,
                          sdltest::environment({"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                                               {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy", asan_options}),
                          root / "tarvik.out", root / "tarvik.err");
    for (auto deadline = std::chrono::steady_clock::now() + 15s; window.empty() && std::chrono::steady_clock::now() < deadline;) {
        const auto found = x({"search", "--name", "^Tarvik$"});
        window = found.out.substr(0, found.out.find('\n'));
        if (window.empty()) std::this_thread::sleep_for(100ms);
    }
    ASSERT_FALSE(window.empty()) << "no window titled Tarvik; " << test::read_file(root / "tarvik.err");
    ASSERT_EQ(x({"windowfocus", "--sync", window}).code, std::optional<int>(0));

    int f12 = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        for (const auto& k : steps[i].typed) {
            if (k == "close") {
                ASSERT_TRUE(sdltest::request_close(display, std::stoul(window)));
            } else if (k.rfind("layout:", 0) == 0) {
                ASSERT_EQ(sdltest::run({tools[3], k.substr(7)}, "", x_env()).code, std::optional<int>(0)) << k;
            } else {
                ASSERT_EQ(x({"key", "--delay", "20", k}).code, std::optional<int>(0)) << k;
            }
        }
        ASSERT_TRUE(window_shows(shots[i])) << "step " << i + 1 << " (" << steps[i].script << ")";

        if (steps[i].check == F12_SAVES) {
            // F12 saves the screen beside the program; the program sees nothing of it.
            ASSERT_EQ(x({"key", "F12"}).code, std::optional<int>(0));
            char name[32];
            std::snprintf(name, sizeof name, "/tarvik-%03d.png", ++f12);
            const std::string saved = program + name;
            for (auto deadline = std::chrono::steady_clock::now() + 10s; !test::file_exists(saved) && std::chrono::steady_clock::now() < deadline;)
                std::this_thread::sleep_for(50ms);
            std::this_thread::sleep_for(200ms);  // written in full
            char shot[48];
            std::snprintf(shot, sizeof shot, "/shots/shot-%03zu.png", i + 1);
            EXPECT_TRUE(test::read_file(saved) == test::read_file(root.path() + shot)) << name;
        }
        if (steps[i].check == RESIZED) {
            // A window of another size shows the screen at the scale that fits, black around.
            ASSERT_EQ(x({"windowmove", window, "0", "0"}).code, std::optional<int>(0));
            ASSERT_EQ(x({"windowsize", window, "1270", "1000"}).code, std::optional<int>(0));
            ASSERT_TRUE(window_shows(shots[i])) << "after resizing";
        }
    }
    ASSERT_EQ(x({"key", "Escape"}).code, std::optional<int>(0));
    EXPECT_EQ(tarvik.wait(20s), std::optional<int>(0)) << test::read_file(root / "tarvik.err");
    EXPECT_EQ(test::read_file(root / "tarvik.out"), reference->host.console());
}

}  // namespace
