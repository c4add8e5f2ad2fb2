/*
 * Checks which lines of a run's console output problem_lines hands on: those that explain a
 * failure stay, while farewells and blank lines go. The console text comes from running the
 * program in a temporary game directory, or from run() alone when graphics fail; the last test
 * feeds in fixed strings to pin down line ends and whole-line matching.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "flow/problem_lines.h"
#include "flow/run.h"
#include "platform/dosfile.h"
#include "support/test_support.h"

namespace {

// Real runs of the program: what each leaves on its console and which of
// those lines a user without a console is shown.
TEST(ProblemLines, OnlyTheLinesOfAFailureAreShown) {
    struct Case {
        const char* what;
        int game;  // its executable's type; -1: none, so the game is asked
        std::function<void(const std::string& root)> setup;
        const char* keys;
        std::string problems;  // "ROOT" stands for the game directory
    };
    const auto track = [](const std::string& root) {
        test::TrackLayout layout;
        layout.trkid = "austral";
        test::make_track(root, layout);
    };
    const Case cases[] = {
        {"the user leaves", 0, track, "a ESC ESC", ""},
        {"ESC at the game choice", -1, [](const std::string&) {}, "ESC",
         "Tarvik looks for indycar.exe, nascar.exe or nascar2.exe in ROOT (the folder above its own).\n"},
        {"creating a missing file refused", 0,
         [&](const std::string& root) {
             track(root);
             // The program asks before it creates the file and the n in the keys declines; that is
             // the user's choice, so no problem line is expected.
             std::filesystem::remove(root + "/tracks/austral/pace.lp");
         },
         "a n", ""},
        {"a record count out of range", 0,
         [&](const std::string& root) {
             track(root);
             const std::string race = root + "/tracks/austral/race.lp";
             // Only the first four bytes, the record count, are exchanged; the records behind them
             // stay.
             test::write_file(race, test::lp_bytes({}, 9) + test::read_file(race).substr(4));
         },
         "a",
         "I cannot initialize myself.\nDo you want to edit a GO-KART course? I do not think so.\n"
         "I think the file-length data is incorrect in 'race.lp'.\nSorry...\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir root;
        const std::string program = test::make_game(root.path(), c.game);
        c.setup(root.path());
        auto s = test::run_program(program, c.keys);
        // An empty result below then means that the lines were filtered out, not that the run
        // printed nothing.
        EXPECT_FALSE(s->host.console().empty());
        std::string problems = c.problems;
        // The temporary directory's path is known only now; texts without ROOT stay as they are.
        if (const std::size_t at = problems.find("ROOT"); at != std::string::npos)
            problems.replace(at, 4, root.path());
        EXPECT_EQ(problem_lines(s->host.console()), problems) << s->host.console();
    }
}

TEST(ProblemLines, AFailedGraphicsStartIsShown) {
    test::TempDir dir;
    auto s = std::make_unique<test::Session>(test::keys(""));
    s->host.fail_graphics("No available video device");
    // run() is called directly here, so the host is bound by hand, and unbound before s, which
    // owns it, is destroyed.
    dos::bind_host(&s->host);
    dos::set_current_directory(dir.path());
    EXPECT_EQ(run(), 1);
    dos::bind_host(nullptr);
    EXPECT_EQ(problem_lines(s->host.console()), "Graphics error:  No available video device\nSorry...\n");
}

TEST(ProblemLines, LinesEndInLfOrCrLfAndBlankOnesGo) {
    EXPECT_EQ(problem_lines("\r\nI cannot create the file 'pit.lp'.\r\nSee you next time...\r\n\r\n"),
              "I cannot create the file 'pit.lp'.\n");
    // The last line gets an LF even when the input had none.
    EXPECT_EQ(problem_lines("one\n\ntwo"), "one\ntwo\n");
    EXPECT_EQ(problem_lines("  See you soon..."), "  See you soon...\n") << "a farewell is a whole line";
}

}  // namespace
