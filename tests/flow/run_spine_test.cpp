#include <gtest/gtest.h>

#include <filesystem>

#include "flow/run.h"
#include "platform/dosfile.h"
#include "support/test_support.h"

TEST(RunSpine, FailedGraphicsStartPrintsTheErrorAndEndsWithOne) {
    test::TempDir dir;
    auto s = std::make_unique<test::Session>(test::keys(""));
    s->host.fail_graphics("No available video device");
    dos::bind_host(&s->host);
    dos::set_current_directory(dir.path());
    EXPECT_EQ(run(), 1);
    dos::bind_host(nullptr);
    EXPECT_EQ(s->host.console(), "Graphics error:  No available video device\nSorry...");
}

TEST(RunSpine, ASessionFromTheGameDirectoryToTheFarewell) {
    for (int type : {0, 2}) {
        SCOPED_TRACE(type);
        test::TempDir root;
        const std::string program = test::make_game(root.path(), type);
        test::TrackLayout layout;
        layout.trkid = type == 0 ? "austral" : "atlanta";
        layout.files = files_of_game(type);
        test::make_track(root.path(), layout);
        const std::string race = test::read_file(root / ("tracks/" + layout.trkid + "/race.lp"));
        // The first track, the editor, the exit menu, leave without saving.
        auto s = test::run_program(program, "a ESC ESC");
        EXPECT_EQ(s->exit_code, 0);
        EXPECT_EQ(s->host.console(), "\nSee you soon...\n\n\n");
        EXPECT_EQ(test::read_file(root / ("tracks/" + layout.trkid + "/race.lp")), race);
        std::error_code ec;
        EXPECT_TRUE(std::filesystem::equivalent(dos::current_directory(), program, ec));
    }
}
