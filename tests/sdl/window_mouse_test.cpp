// The mouse through a real window: xdotool's pointer against the script
// host given the same actions as key-script tokens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_fixture.h"

namespace {

using namespace sdltest;

TEST_F(Window, TheMouseDoesWhatItsScriptTokensDo) {
    // Each step: what xdotool does at a point of the picture (or of the
    // window's border), and the same as a script.
    struct Step {
        int x, y;  // picture pixel; -1: the window's top left corner
        std::vector<std::string> actions;
        std::string script;
    };
    const std::vector<Step> steps = {
        {100, 300, {"click", "1"}, ""},                        // the status panel: nothing
        {-1, -1, {"click", "1"}, ""},                          // the border: nothing
        {400, 100, {"click", "3"}, ""},                        // another button: nothing
        {400, 100, {"click", "1"}, "CLICK 400 100"},           // the cursor ten records on
        {20, 80, {"click", "1"}, "CLICK 20 80"},               // the third file
        {400, 100, {"click", "--repeat", "2", "4"}, "WHEEL 2"},  // pan up
        {400, 100, {"click", "5"}, "WHEEL -1"},
        {400, 100, {"keydown", "ctrl", "click", "4", "keyup", "ctrl"}, "CTRL-WHEEL 1"},  // zoom in
    };
    std::string script = "a SHOT";
    for (const auto& s : steps) script += " " + s.script + " SHOT";
    script += " ESC ESC";

    test::TempDir root;
    test::make_dirs(root / "ref");
    test::make_dirs(root / "window");
    auto reference = test::run_program(game(root / "ref"), script);
    ASSERT_EQ(reference->exit_code, 0);
    const auto& shots = reference->host.shots();
    ASSERT_EQ(shots.size(), steps.size() + 1);
    EXPECT_EQ(test::count_signals(reference->host.tones(), 1), 0) << "nothing refused";

    ASSERT_TRUE(launch(game(root / "window"), root.path()));
    // Borders above and below: the window a little taller than twice the picture.
    ASSERT_EQ(x({"windowmove", window, "0", "0"}).code, std::optional<int>(0));
    ASSERT_EQ(x({"windowsize", window, "1280", "1000"}).code, std::optional<int>(0));
    ASSERT_TRUE(type({"a"}));
    ASSERT_TRUE(window_shows(shots[0]));
    const auto [w, h] = size();
    const dos::Rect box = dos::letterbox(w, h);
    ASSERT_GT(box.y, 0) << "a border to click on";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(s.script.empty() ? "nothing" : s.script);
        // The middle of the window pixels that show the picture pixel.
        const int wx = s.x < 0 ? 0 : box.x + (2 * s.x + 1) * box.w / (2 * 640);
        const int wy = s.y < 0 ? 0 : box.y + (2 * s.y + 1) * box.h / (2 * 480);
        std::vector<std::string> args = {"mousemove", "--window", window, std::to_string(wx), std::to_string(wy)};
        args.insert(args.end(), s.actions.begin(), s.actions.end());
        ASSERT_EQ(x(args).code, std::optional<int>(0));
        ASSERT_TRUE(window_shows(shots[i + 1]));
    }
    ASSERT_TRUE(type({"Escape", "Escape"}));
    EXPECT_EQ(tarvik->wait(20s), std::optional<int>(0)) << test::read_file(err);
}

}  // namespace
