#include <gtest/gtest.h>

#include <filesystem>
#include <new>

#include "data/mtrx.h"
#include "flow/flow_fixture.h"
#include "flow/run.h"
#include "platform/dosfile.h"
#include "support/test_support.h"

namespace {
// While set, a table-sized allocation that asks not to throw is refused.
bool refuse_tables = false;
}  // namespace

void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (refuse_tables && n == sizeof(MTRX)) return nullptr;
    try {
        return ::operator new(n);
    } catch (...) {
        return nullptr;
    }
}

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
        layout.files = files_of_game(game_of_code(type));
        test::make_track(root.path(), layout);
        const std::string race = test::read_file(root / ("tracks/" + layout.trkid + "/race.lp"));
        // The first track, the editor, the exit menu, leave without saving.
        auto s = test::run_program(program, "a ESC ESC");
        EXPECT_EQ(s->exit_code, 0);
        EXPECT_EQ(s->host.console(), "\nSee you soon...\n\n\n");
        EXPECT_EQ(test::read_file(root / ("tracks/" + layout.trkid + "/race.lp")), race);
        std::error_code ec;
        EXPECT_TRUE(std::filesystem::equivalent(s->directory, program, ec));
    }
}

TEST(RunSpine, AClipboardThatCannotBeHadEndsTheRun) {
    test::TempDir root;
    const std::string program = test::make_game(root.path(), 1);
    test::TrackLayout layout;
    layout.trkid = "atlanta";
    test::make_track(root.path(), layout);
    refuse_tables = true;
    auto s = test::run_program(program, "a");
    refuse_tables = false;
    EXPECT_EQ(s->exit_code, 1);
    EXPECT_EQ(s->host.console(), "\nNot enough memory. Sorry, I need some more...\n\n");
    EXPECT_EQ(test::count_signals(s->host.tones(), 2), 2);  // the editor screen was drawn first
    EXPECT_TRUE(test::same_dir(s->directory, program));
}

// The program comes back to the directory it was started in whatever its
// name, after a track that is not there and after the exit menu.
TEST(RunSpine, TheProgramDirectoryIsComeBackToWhateverItsName) {
    test::TempDir root;
    const std::string tarvik = test::make_game(root.path(), 1);
    test::TrackLayout layout;
    layout.trkid = "atlanta";
    test::make_track(root.path(), layout);
    const std::string program = root / "editor";
    std::filesystem::rename(tarvik, program);
    auto s = test::run_program(program, "s \"nosuch\" ENTER x a ESC ESC");
    EXPECT_EQ(s->exit_code, 0);
    EXPECT_EQ(test::count_signals(s->host.tones(), 1), 1);  // the track not there
    EXPECT_TRUE(test::same_dir(s->directory, program));
}
