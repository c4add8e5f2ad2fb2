// The tarvik program where no display can be had.
#include <gtest/gtest.h>

#include "process_fixture.h"

namespace {

TEST(NoDisplay, EndsAsAFailedGraphicsStart) {
    test::TempDir dir;
    // Nothing to show a window on, and SDL left to its own choice of driver.
    const auto r = sdltest::run({TARVIK_BINARY_DIR "/tarvik"}, dir.path(),
                                sdltest::environment({"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"}));
    ASSERT_TRUE(r.code.has_value()) << "tarvik did not end";
    EXPECT_EQ(*r.code, 1);
    const std::string head = "Graphics error:  ";
    const std::string tail = "Sorry...";
    ASSERT_EQ(r.out.rfind(head, 0), 0u) << r.out;
    ASSERT_GE(r.out.size(), head.size() + tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << r.out;
    // SDL's own reason stands between them.
    const std::string reason = r.out.substr(head.size(), r.out.size() - head.size() - tail.size());
    EXPECT_NE(reason.find_first_not_of(" \n"), std::string::npos) << r.out;
}

}  // namespace
