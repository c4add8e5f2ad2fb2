// What the window shows of itself, outside the framebuffer: the visual
// bell, the title after a screenshot, its minimum size; and what the
// program says, and does not let through, when there is no sound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/png.h"
#include "platform/sdl_host.h"
#include "window_fixture.h"

namespace {

using namespace sdltest;

TEST_F(Window, SignalsFlashTheBordersOrAFrameButNeverThePicture) {
    test::TempDir root;
    test::make_dirs(root / "ref");
    test::make_dirs(root / "window");
    // A key the editor refuses rings signal 1 and changes nothing.
    auto reference = test::run_program(game(root / "ref"), "a SHOT x x");
    ASSERT_EQ(reference->host.shots().size(), 1u);
    const dos::Framebuffer editor = reference->host.shots()[0];
    EXPECT_EQ(reference->host.last_screen().pixels, editor.pixels);
    EXPECT_EQ(reference->host.bells().size(), 4u) << "the ready signal's two, and one for each refusal";

    const std::string program = game(root / "window");
    ASSERT_TRUE(launch(program, root.path()));  // no audio device: the bell is on
    ASSERT_TRUE(type({"a"}));
    ASSERT_TRUE(window_shows(editor));
    // Window sizes: the picture filling it (a frame over the picture), and
    // with borders around.
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1280, 960}, {1270, 1000}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // Wholly on the screen, as xwd captures only what is on it.
        ASSERT_EQ(x({"windowmove", window, "0", "0"}).code, std::optional<int>(0));
        ASSERT_EQ(x({"windowsize", window, std::to_string(w), std::to_string(h)}).code, std::optional<int>(0));
        ASSERT_TRUE(window_shows(editor));
        // Forty refusals ring for four seconds.
        ASSERT_TRUE(type(std::vector<std::string>(40, "x"), 1));
        ASSERT_TRUE(window_shows(editor, true));
        // What F12 saves is the framebuffer, bell or not.
        const std::string saved = program + (w == 1280 ? "/tarvik-001.png" : "/tarvik-002.png");
        ASSERT_TRUE(type({"F12"}));
        for (auto deadline = std::chrono::steady_clock::now() + 10s; !test::file_exists(saved) && std::chrono::steady_clock::now() < deadline;)
            std::this_thread::sleep_for(50ms);
        std::this_thread::sleep_for(200ms);  // written in full
        EXPECT_TRUE(test::read_file(saved) == dos::encode_png(editor));
        ASSERT_TRUE(window_shows(editor, false)) << "the bell goes off";
    }
}

TEST_F(Window, NeverSmallerThanOneWholeScale) {
    test::TempDir root;
    test::make_dirs(root / "ref");
    test::make_dirs(root / "window");
    auto reference = test::run_program(game(root / "ref"), "SHOT");
    ASSERT_TRUE(launch(game(root / "window"), root.path()));
    ASSERT_TRUE(window_shows(reference->host.shots()[0]));
    ASSERT_EQ(x({"windowsize", window, "300", "200"}).code, std::optional<int>(0));
    std::pair<int, int> now;
    for (auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;) {
        now = size();
        if (now == std::pair<int, int>{640, 480}) break;
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(now, (std::pair<int, int>{640, 480}));
    EXPECT_TRUE(window_shows(reference->host.shots()[0]));
}

// The window host started in-process, with SDL's dummy video driver.
class DummyVideo : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    void TearDown() override {
        for (const char* name : {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"}) unsetenv(name);
    }
};

TEST_F(DummyVideo, TheBellIsOnByDefaultOnlyWithoutAnAudioDevice) {
    using Bell = dos::SdlHostOptions::Bell;
    struct Case {
        const char* audio;
        Bell option;
        bool sound, bell;
    };
    const Case cases[] = {
        {"disk", Bell::automatic, true, false}, {"disk", Bell::on, true, true},
        {"dummy", Bell::automatic, false, true}, {"dummy", Bell::off, false, false},
        {"no-such-driver", Bell::automatic, false, true}, {"no-such-driver", Bell::on, false, true},
    };
    test::TempDir dir;
    setenv("SDL_DISKAUDIOFILE", (dir / "audio.raw").c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.audio);
        setenv("SDL_AUDIODRIVER", c.audio, 1);
        dos::SdlHostOptions options;
        options.screenshot_dir = dir.path();
        options.bell = c.option;
        dos::SdlHost host(options);
        std::string error;
        ASSERT_TRUE(host.start_graphics(error)) << error;
        EXPECT_EQ(host.bell_on(), c.bell);
        host.stop_graphics(dos::Framebuffer{});
    }
}

TEST(NoAudioDevice, OneLineOfItsOwnAndNothingFromTheAudioLibraries) {
    // ALSA without a sound card reports it on standard error line after
    // line; with one, the program has sound and says nothing.
    for (const char* audio : {"dummy", "no-such-driver", "alsa"}) {
        SCOPED_TRACE(audio);
        test::TempDir dir;
        test::make_dirs(dir / "tarvik");
        const std::string err = dir / "err";
        {
            // It waits for a key at its title: its start has been said by then.
            Child tarvik({TARVIK_BINARY_DIR "/tarvik"}, dir / "tarvik",
                         environment({"SDL_VIDEODRIVER", "SDL_AUDIODRIVER"},
                                     {"SDL_VIDEODRIVER=dummy", std::string("SDL_AUDIODRIVER=") + audio}),
                         "", err);
            for (auto deadline = std::chrono::steady_clock::now() + 10s;
                 test::read_file(err).empty() && std::chrono::steady_clock::now() < deadline;)
                std::this_thread::sleep_for(20ms);
            std::this_thread::sleep_for(300ms);
            EXPECT_TRUE(tarvik.running());
        }
        const std::string said = test::read_file(err);
        if (std::string(audio) == "alsa" && said.empty()) continue;
        EXPECT_EQ(said, "tarvik: no audio device; running silent\n");
    }
}

}  // namespace
