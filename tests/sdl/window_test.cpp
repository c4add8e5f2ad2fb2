// The tarvik program in a real window against the script host given the
// same keys: the window, scaled back to 640x480, pixel for pixel.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/png.h"
#include "window_fixture.h"
#include "x11_close.h"

namespace {

using namespace sdltest;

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
        // Caps Lock on: x comes as X, refused, and the message line says why,
        // though the lock is off again before the program takes the key.
        {{"Caps_Lock", "x", "Caps_Lock"}, "CAPSLOCK X CAPSLOCK"},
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
    const auto headless = run({TARVIK_BINARY_DIR "/tarvik-headless", "--keys", root / "keys", "--shots", root / "shots"},
                                       game(root / "headless"), environment({}));
    ASSERT_EQ(headless.code, std::optional<int>(0)) << headless.err;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        char name[48];
        std::snprintf(name, sizeof name, "/shots/shot-%03zu.png", i + 1);
        EXPECT_TRUE(test::read_file(root.path() + name) == dos::encode_png(shots[i])) << name;
    }

    const std::string program = game(root / "window");
    ASSERT_TRUE(launch(program, root.path()));

    int f12 = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        for (const auto& k : steps[i].typed) {
            if (k == "close") {
                ASSERT_TRUE(request_close(display, std::stoul(window)));
            } else if (k.rfind("layout:", 0) == 0) {
                ASSERT_EQ(run({tools[3], k.substr(7)}, "", x_env()).code, std::optional<int>(0)) << k;
            } else {
                ASSERT_TRUE(type({k})) << k;
            }
        }
        ASSERT_TRUE(window_shows(shots[i])) << "step " << i + 1 << " (" << steps[i].script << ")";

        if (steps[i].check == F12_SAVES) {
            // F12 saves the screen beside the program; the program sees nothing of it.
            const std::string own_title = title();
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
            // Full screen hides the terminal: the title says it, for a while.
            EXPECT_TRUE(title_becomes(std::string("Tarvik \u2014 saved ") + (name + 1)));
            EXPECT_TRUE(title_becomes(own_title));
        }
        if (steps[i].check == RESIZED) {
            // A window of another size shows the screen at the scale that fits, black around.
            ASSERT_EQ(x({"windowmove", window, "0", "0"}).code, std::optional<int>(0));
            ASSERT_EQ(x({"windowsize", window, "1270", "1000"}).code, std::optional<int>(0));
            ASSERT_TRUE(window_shows(shots[i])) << "after resizing";
        }
    }
    ASSERT_EQ(x({"key", "Escape"}).code, std::optional<int>(0));
    EXPECT_EQ(tarvik->wait(20s), std::optional<int>(0)) << test::read_file(err);
    EXPECT_EQ(test::read_file(out), reference->host.console());
}

}  // namespace
