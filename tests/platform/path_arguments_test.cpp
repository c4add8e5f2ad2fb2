// Paths as the programs print them and file arguments with wildcards, which
// Windows leaves to the program: the same tests run under wine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host_files.h"
#include "platform/shown_path.h"
#include "platform/wildcards.h"
#include "support/test_support.h"

namespace {

TEST(ShownPath, OneSeparatorAsTheSystemWritesIt) {
    struct Case {
        const char* path;
        const char* windows;
    };
    const Case cases[] = {
        {"Z:\\tmp\\w\\NASCAR2/tarvik", "Z:\\tmp\\w\\NASCAR2\\tarvik"},
        {"tracks\\bristol/race.lp:31: warning: braking", "tracks\\bristol\\race.lp:31: warning: braking"},
        {"/games/n2/", "\\games\\n2\\"},
        {"//server/share/race.lp", "\\\\server\\share\\race.lp"},
        {"race.lp", "race.lp"},
        {"", ""},
    };
    for (const Case& c : cases) {
#ifdef _WIN32
        EXPECT_EQ(dos::shown_path(c.path), c.windows) << c.path;
#else
        EXPECT_EQ(dos::shown_path(c.path), c.path);  // '\' is a character of a name
#endif
    }
}

TEST(Wildcards, ExpandedOnlyWhereTheSystemLeavesThemToTheProgram) {
    test::TempDir dir;
    for (const char* name : {"race.lp", "pit.lp", "RACE.TXT", "race.lpx", "spot1.lp"})
        ASSERT_TRUE(dos::replace_host_file(dir / name, "x"));
    const std::string d = dir.path() + "/";
    struct Case {
        std::string pattern;
        std::vector<std::string> windows;  // sorted; empty: nothing matches
    };
    const Case cases[] = {
        {d + "*.lp", {d + "pit.lp", d + "race.lp", d + "spot1.lp"}},  // not race.lpx
        {d + "r*", {d + "RACE.TXT", d + "race.lp", d + "race.lpx"}},
        {d + "*.TXT", {d + "RACE.TXT"}},
        {d + "spot?.lp", {d + "spot1.lp"}},
        {d + "pit.lp", {d + "pit.lp"}},
        {d + "*.jnl", {}},
        {d + "none.lp", {d + "none.lp"}},  // no pattern: the name itself, there or not
    };
    for (const Case& c : cases) {
#ifdef _WIN32
        EXPECT_TRUE(dos::has_wildcards(c.pattern) == (c.pattern.find_first_of("*?") != std::string::npos));
        EXPECT_EQ(dos::expand_wildcards(c.pattern), c.windows) << c.pattern;
#else
        EXPECT_FALSE(dos::has_wildcards(c.pattern));
        EXPECT_EQ(dos::expand_wildcards(c.pattern), std::vector<std::string>{c.pattern});  // the shell's task
#endif
    }
#ifdef _WIN32
    // A '*' in a folder's name is not expanded: the pattern is the last name's.
    EXPECT_FALSE(dos::has_wildcards("tr*cks\\race.lp"));
#endif
}

}  // namespace
