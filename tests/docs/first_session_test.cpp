// The manual's first session, run as the key script it is on a fresh sample
// game: it ends through the exit menu, every step changes the screen, it
// uses every command, and it writes the files it says it does.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "docs/docs_fixture.h"
#include "support/test_support.h"

namespace {

// The lines of the section's first indented block, without the indent.
std::vector<std::string> first_block(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("    ", 0) == 0) lines.push_back(line.substr(4));
        else if (!lines.empty()) break;
    }
    return lines;
}

std::set<std::string> tokens_of(const std::vector<std::string>& lines) {
    std::set<std::string> tokens;
    for (const std::string& line : lines) {
        std::istringstream words(line.substr(0, line.find('#')));
        for (std::string w; words >> w;) tokens.insert(w.substr(0, w.find('*')));
    }
    return tokens;
}

TEST(FirstSession, EveryStepShowsSomethingAndTheFilesAreWritten) {
    SKIP_UNLESS_PROGRAMS_START();
    const std::string text = docs::section(docs::manual(), "### A first session");
    ASSERT_FALSE(text.empty()) << "docs/manual.md has no section \"### A first session\"";
    const std::vector<std::string> steps = first_block(text);
    ASSERT_GT(steps.size(), 1u);

    // Every command of the editor, by its key.
    const std::set<std::string> tokens = tokens_of(steps);
    for (const char* key : {"PGUP", "+", "UP", "END", "s", "ALT-S", "TAB", "INS", "DEL", "F1", "F9", "ENTER", "ESC"})
        EXPECT_TRUE(tokens.count(key)) << "the first session never presses " << key;

    test::TempDir root;
    const std::string game = root / "game";
    ASSERT_TRUE(docs::make_sample_game(game));
    const std::string track = game + "/tracks/watglen/";
    const std::string before_race = test::read_file(track + "race.lp");
    const std::string before_maxpanic = test::read_file(track + "maxpanic.lp");
    const std::string before_pit = test::read_file(track + "pit.lp");

    // A picture after each step but the last, which ends the run.
    std::string script;
    for (std::size_t k = 0; k < steps.size(); ++k) script += steps[k] + (k + 1 < steps.size() ? "\nSHOT\n" : "\n");
    const std::string shots = root / "shots";
    const test::ProcessResult r = test::headless(game + "/tarvik", {"--keys", "-", "--shots", shots}, script);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("See you soon..."), std::string::npos);

    auto shot = [&](std::size_t k) {
        char name[32];
        std::snprintf(name, sizeof name, "/shot-%03zu.png", k);
        return shots + name;
    };
    for (std::size_t k = 2; k < steps.size(); ++k)
        EXPECT_TRUE(test::read_file(shot(k)) != test::read_file(shot(k - 1)))
            << "nothing changes at the step \"" << steps[k - 1] << "\"";
    EXPECT_FALSE(test::file_exists(shot(steps.size())));

    EXPECT_TRUE(test::read_file(track + "race.lp") != before_race);
    EXPECT_TRUE(test::read_file(track + "maxpanic.lp") != before_maxpanic);
    EXPECT_TRUE(test::read_file(track + "pit.lp") == before_pit);
}

}  // namespace
