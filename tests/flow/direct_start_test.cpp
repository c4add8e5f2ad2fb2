// The direct start through the tarvik-headless program: the options answer
// the dialogue's questions, giving the very screens and console of a run
// whose keys answered them; what they leave out is asked; a bad value ends
// the run at once with one line and status 2, touching nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "flow/tree_fixture.h"
#include "platform/png.h"
#include "support/game_fixture.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// A directory that is no available track.
test::TrackLayout bare() {
    test::TrackLayout layout = test::track_of("bare");
    layout.available = false;
    return layout;
}

// An IndyCar Racing II game in root/game: Australia (its directory in
// capitals on the disk) with exports, Cleveland without, a track of its own
// that the menu does not name, and "bare".
struct Game : test::Game {
    Game()
        : test::Game(0,
                     {test::track_of("AUSTRAL", 30), test::track_of("clevland", 30), test::track_of("mytrack", 30),
                      bare()},
                     "game") {
        // Australia's exports, written by a run that leaves with TAB.
        EXPECT_EQ(test::run_program(program, "a ESC TAB")->exit_code, 0);
    }
};

TEST(DirectStart, TheOptionsAnswerTheQuestionsTheKeysWouldAnswer) {
    SKIP_UNLESS_PROGRAMS_START();
    struct Case {
        const char* what;
        bool from_program;  // started in the program directory, else beside the game
        std::vector<std::string> args;
        const char* keys;    // for the direct start
        const char* dialog;  // the same run answered by keys alone
    } cases[] = {
        {"a menu row, any case, LP files", true, {"--track", "Austral", "--lp"}, "SHOT ESC ESC", "a l SHOT ESC ESC"},
        {"a menu row, TXT exports", false, {"--game", "game", "--track", "austral", "--txt"}, "SHOT ESC ESC",
         "a t SHOT ESC ESC"},
        {"a row without exports asks nothing", false, {"--game=game", "--track=CLEVLAND"}, "SHOT ESC ESC",
         "b SHOT ESC ESC"},
        {"a typed track", true, {"--track", "mytrack"}, "SHOT ESC ESC", "q \"mytrack\" ENTER SHOT ESC ESC"},
        {"the question still asked", true, {"--track", "austral"}, "t SHOT ESC ESC", "a t SHOT ESC ESC"},
        {"only the game: the menu", false, {"--game", "game"}, "a l SHOT ESC ESC", "a l SHOT ESC ESC"},
        {"only the answer: menu, no question", true, {"--lp"}, "a SHOT ESC ESC", "a l SHOT ESC ESC"},
        {"TXT answer after the menu", true, {"--txt"}, "a SHOT ESC ESC", "a t SHOT ESC ESC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Game g;
        const test::TempDir& outer = g.root;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--keys", "-", "--shots", outer / "shots"});
        const test::ProcessResult r = test::headless(c.from_program ? g.program : outer.path(), args, c.keys);
        auto s = test::run_program(g.program, c.dialog);

        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, s->host.console());
        ASSERT_EQ(s->host.shots().size(), 1u);
        EXPECT_TRUE(test::read_file(outer / "shots/shot-001.png") == dos::encode_png(s->host.shots()[0]));
    }
}

TEST(DirectStart, AGameWithoutItsProgramDirectoryGetsOne) {
    SKIP_UNLESS_PROGRAMS_START();
    for (const char* existing : {"", "TARVIK"}) {
        SCOPED_TRACE(existing);
        const Game g;
        fs::remove_all(g.program);
        if (*existing) test::make_dirs(g.dir + "/" + existing);
        const std::string expected = *existing ? g.dir + "/" + existing : g.program;
        const test::ProcessResult r =
            test::headless(g.dir, {"--game", ".", "--track", "clevland", "--keys", "-"}, "ESC ESC");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, *existing ? "" : "tarvik-headless: made the program directory " + expected + "\n");
        EXPECT_TRUE(fs::is_directory(expected));
        EXPECT_EQ(fs::exists(g.program), !*existing);
        EXPECT_NE(r.out.find("See you soon..."), std::string::npos);
    }
}

TEST(DirectStart, BadValuesEndWithOneLineAndTwo) {
    SKIP_UNLESS_PROGRAMS_START();
    struct Case {
        const char* what;
        std::vector<std::string> args;  // from the game directory's parent
        const char* message;            // the start of the line after "tarvik-headless: "
    } cases[] = {
        {"no such game directory", {"--game", "nowhere"}, "there is no game directory "},
        {"no game in it", {"--game", "game/tracks"}, "cannot identify the game in "},
        {"a track with no game here", {"--track", "austral"}, "cannot identify the game in "},
        {"no such track", {"--game", "game", "--track", "indy"}, "there is no track directory tracks\\indy in "},
        {"a track not available", {"--game", "game", "--track", "bare"}, "the track bare is not available"},
        {"too long a name", {"--game", "game", "--track", "clevland1"}, "'clevland1' is no track directory's name"},
        {"a path for a name", {"--game", "game", "--track", "..\\austral"}, "'..\\austral' is no track directory's name"},
        {"TXT without exports", {"--game", "game", "--track", "clevland", "--txt"},
         "the TXT export tracks\\clevland\\tarvik\\maxpanic.txt is missing"},
        {"TXT with one export gone", {"--game", "game", "--track", "austral", "--txt"},
         "the TXT export tracks\\austral\\tarvik\\pit.txt is missing"},
        {"both answers", {"--lp", "--txt"}, "--lp and --txt exclude each other"},
        {"an empty value", {"--track="}, "--track needs a value"},
        {"a value for a flag", {"--lp=yes"}, "--lp takes no value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Game g;
        const test::TempDir& outer = g.root;
        fs::remove(g.dir + "/tracks/AUSTRAL/tarvik/pit.txt");
        fs::remove_all(g.program);  // nor is a program directory made
        const test::Tree before = test::snapshot(outer.path());
        const test::ProcessResult r = test::headless(outer.path(), c.args, "a l ESC ESC");
        const test::Tree after = test::snapshot(outer.path());

        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind(std::string("tarvik-headless: ") + c.message, 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_TRUE(after == before) << test::tree_diff(before, after);
    }
}

}  // namespace
