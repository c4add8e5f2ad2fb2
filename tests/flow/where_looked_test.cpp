// Started outside a game directory, or with a track that is not there: the
// console says where the program looked, and the window's title names the
// directory it works in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/flow_fixture.h"
#include "support/test_support.h"

namespace {

TEST(WhereLooked, NoGameFoundNamesTheFolderAboveTheProgramAndTheTitleNamesIt) {
    test::TempDir root;
    const std::string program = test::make_game(root.path(), -1);  // no game's executable beside it
    auto s = test::run_program(program, "ESC");
    EXPECT_EQ(s->host.console().rfind("Tarvik looks for indycar.exe, nascar.exe or nascar2.exe in " +
                                          root.path() + " (the folder above its own).\n",
                                      0),
              0u)
        << s->host.console();
    EXPECT_EQ(s->host.titles(), std::vector<std::string>{"Tarvik \u2014 " + root.path()});
}

TEST(WhereLooked, ATrackThatIsNotThereNamesTheDirectoryTried) {
    test::TempDir root;
    const std::string program = test::make_game(root.path(), 0);
    test::TrackLayout unavailable;
    unavailable.trkid = "austral";
    unavailable.available = false;
    test::make_track(root.path(), unavailable);
    const std::string game = root.path();
    const struct {
        const char* keys;  // IndyCar Racing II's menu: a is Australia, q a typed name
        std::string line;
    } cases[] = {
        {"a SPACE ESC", "Tarvik looked for the track in " + game + "/tracks/austral: it has no austral.txt.\n"},
        {"q \"nothere\" ENTER SPACE ESC", "Tarvik looked for tracks\\nothere in " + game + ": there is no such directory.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        auto s = test::run_program(program, c.keys);
        EXPECT_EQ(s->exit_code, 1);
        EXPECT_EQ(s->host.console().rfind(c.line, 0), 0u) << s->host.console();
        EXPECT_EQ(s->host.titles(), std::vector<std::string>{"Tarvik \u2014 " + game});
    }
}

}  // namespace
