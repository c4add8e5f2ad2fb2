/*
 * Builds a small directory for each case from lists of file and subdirectory names and asks
 * files::game_in_directory which game it holds. The answer must rest on files with an executable's
 * name, in either letter case, and be empty where there is none.
 */
#include "files/game_detection.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

struct Layout {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> directories;
    std::optional<GameCode> game;
};

// The editor's start and tarvik-lp's commands both ask this, so a game
// directory is one game to both.
TEST(GameDetection, TheExecutableFileOfTheDirectoryDecides) {
    // nascar2.exe is written first in its case and still wins, so "last" there does not mean the
    // order of writing.
    const std::vector<Layout> layouts = {
        {"no executable", {"readme.txt"}, {"tracks"}, std::nullopt},
        {"lower case", {"indycar.exe"}, {}, GameCode::INDYCAR2},
        {"a DOS name in any case", {"NASCAR.EXE"}, {}, GameCode::NASCAR1},
        {"of several, the last wins", {"nascar2.exe", "indycar.exe", "nascar.exe"}, {}, GameCode::NASCAR2},
        {"a directory of the name is no executable", {}, {"NASCAR2.EXE"}, std::nullopt},
        {"beside a directory of a later name", {"indycar.exe"}, {"nascar.exe"}, GameCode::INDYCAR2},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        test::TempDir dir;
        // Every file gets the same two bytes, readme.txt too, so only name and kind tell the cases
        // apart.
        for (const std::string& f : layout.files) test::write_file(dir / f, "MZ");
        for (const std::string& d : layout.directories) test::make_dirs(dir / d);
        EXPECT_EQ(files::game_in_directory(dir.path()), layout.game);
    }
}

TEST(GameDetection, AMissingDirectoryHoldsNoGame) {
    test::TempDir dir;
    EXPECT_EQ(files::game_in_directory(dir / "gone"), std::nullopt);
}

}  // namespace
