// The tarvik program where no display can be had.
#include <gtest/gtest.h>

#include <algorithm>

#include "process_fixture.h"
#include "tarvik_version.h"

namespace {

// Runs the built program as a child process with the display variables removed and checks its exit
// code and output. A failed graphics start ends with 1 and reports on standard output. Bad
// arguments end with 2 and report on standard error, while help and version end with 0, and none
// of these may depend on a display.
TEST(NoDisplay, EndsAsAFailedGraphicsStart) {
    test::TempDir dir;
    // Nothing to show a window on, and SDL left to its own choice of driver.
    const auto r = sdltest::run({TARVIK_BINARY_DIR "/tarvik"}, dir.path(),
                                sdltest::environment({"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"}));
    // The code is empty after a timeout or a death by signal, so this must stop the test before it
    // is dereferenced.
    ASSERT_TRUE(r.code.has_value()) << "tarvik did not end";
    EXPECT_EQ(*r.code, 1);
    const std::string head = "Graphics error:  ";
    const std::string tail = "Sorry...";
    // rfind from position 0 can match only at the start, which makes it a prefix test.
    ASSERT_EQ(r.out.rfind(head, 0), 0u) << r.out;
    // Head and tail must not overlap. With only the 17 characters of the head, the length computed
    // for the reason below would wrap round to a huge value.
    ASSERT_GE(r.out.size(), head.size() + tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << r.out;
    // SDL's own reason stands between them.
    const std::string reason = r.out.substr(head.size(), r.out.size() - head.size() - tail.size());
    EXPECT_NE(reason.find_first_not_of(" \n"), std::string::npos) << r.out;
}

// Without a display any start of graphics fails: these end before one.
TEST(NoDisplay, HelpVersionAndBadValuesNeedNoWindow) {
    // The directory is left empty, so the cases that look for a game in it have none to find.
    test::TempDir dir;
    const auto env = sdltest::environment({"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"});
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string out;  // its start
        std::string err;  // its start
    } cases[] = {
        {{"--version"}, 0, std::string("tarvik ") + TARVIK_VERSION + "\n", ""},
        {{"--help"}, 0, "usage: tarvik [--game DIR] [--track TRKID] [--lp | --txt]\n", ""},
        {{"--game", "nowhere"}, 2, "", "tarvik: there is no game directory "},
        {{"--track", "austral"}, 2, "", "tarvik: cannot identify the game in "},
        {{"--lp", "--txt"}, 2, "", "tarvik: --lp and --txt exclude each other"},
        {{"--keys", "x"}, 2, "", "tarvik: unknown option --keys"},
        {{"--visual-bell", "--no-visual-bell"}, 2, "", "tarvik: --visual-bell and --no-visual-bell exclude each other"},
        {{"--latency-log"}, 2, "", "tarvik: --latency-log needs a value"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {TARVIK_BINARY_DIR "/tarvik"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const auto r = sdltest::run(argv, dir.path(), env);
        ASSERT_TRUE(r.code.has_value()) << c.args[0];
        EXPECT_EQ(*r.code, c.code) << c.args[0];
        // An empty expected text matches any output, so these two lines alone do not show that a
        // stream is silent; the checks after them do.
        EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << r.out;
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
        if (c.code == 0) EXPECT_EQ(r.err, "");
        else EXPECT_EQ(r.out, "");
        // An error is a single line, with no usage text after it.
        EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

}  // namespace
