/*
 * Exercises the dialogue that ends an editing session, in which the user chooses whether the
 * tables in memory go to the LP files, to text exports, to both or nowhere. Game builds a track on
 * disk, fills the tables with other values and makes the track the current directory. The function
 * leave then runs the dialogue on scripted keys, and the tests compare the files byte for byte
 * with what the tables should give. The Screen has to be created after Game and before leave,
 * since it supplies both the keys and the picture. A successful leave ends in the program
 * directory; going back or failing stays in the track.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/txt_format.h"
#include "display/panel.h"
#include "display/pixels_fixture.h"
#include "editor/command_loop.h"
#include "editor/editor_fixture.h"
#include "flow/run_state.h"
#include "platform/dosfile.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int N = 20;

// A game with one track whose LP files differ from the tables in memory.
struct Game {
    test::TempDir root;
    std::string program, track;
    test::EditorTables t;
    int type;

    explicit Game(int type_) : t(N, type_), type(type_) {
        program = test::make_game(root.path(), type);
        test::TrackSpec spec;
        spec.trkid = "trk";
        spec.N = N;
        spec.files = files_of_game(type);
        test::make_track(root.path(), spec);
        track = root / "tracks/trk";
        // The values tell slots and records apart, so a table written to the wrong file or a
        // shifted record is noticed. Slot 2, record 3 holds 2003, -17 and 898.
        for (int k = 1; k <= files_of_game(type); ++k)
            for (int i = 0; i < N; ++i) (*t.m[k])[i] = {1000 * k + i, -7 * k - i, 300 * i - k};
        // Leaving is handed no path, so the files it writes are looked for in the directory that
        // is current when it starts.
        dos::set_current_directory(track);
        // All ten slots are read even for a game with nine files, to match the loop in
        // lp_untouched.
        for (int k = 1; k <= 10; ++k) loaded[k] = test::read_file(track + "/" + filenames[k]);
    }

    std::string lp(int k) const { return test::read_file(track + "/" + filenames[k]); }
    std::string txt(int k) const { return test::read_file(track + "/tarvik/" + filenames2[k]); }

    // Built from the tables as they are at the time of the call, and from their first N records
    // only, as a table has room for more.
    std::string expected_lp(int k) const {
        std::vector<std::array<std::int32_t, 3>> recs((*t.m[k]).begin(), (*t.m[k]).begin() + N);
        return test::lp_bytes(recs, N);
    }
    // The exports are read back as raw bytes and have DOS line ends, while format_txt ends lines
    // with a bare line feed. A carriage return therefore goes in front of each one: "a\nb\n"
    // becomes "a\r\nb\r\n".
    std::string expected_txt(int k) const {
        std::string text = format_txt(*t.m[k], N), crlf;
        for (char c : text) {
            if (c == '\n') crlf += '\r';
            crlf += c;
        }
        return crlf;
    }
    bool lp_untouched() const {
        for (int k = 1; k <= 10; ++k)
            if (lp(k) != loaded[k]) return false;
        return true;
    }

    // Indexed by slot from 1 like the file names; element 0 stays unused.
    std::string loaded[11];
};

// Leaving on the keys: 1 leave, 0 back to the editor, -1 still in the menu
// when the keys ran out.
int leave(Game& g, test::Screen& screen) {
    (void)screen;
    Clearlap(0, g.type);
    // Stays -1 only if ProgramExit is thrown before Leaving returns, which is how a script without
    // further keys ends the wait.
    int answer = -1;
    try {
        answer = Leaving(g.type, N, g.t.m) ? 1 : 0;
    } catch (const dos::ProgramExit&) {
    }
    return answer;
}

// Compares the directories themselves, not the spelling of the paths. No error code is passed, so
// a path that does not exist throws.
bool same_dir(const std::string& a, const std::string& b) { return fs::equivalent(a, b); }

TEST(Leaving, EscWritesNothingAndLeavesForTheProgramDirectory) {
    Game g(0);
    test::Screen screen("ESC");
    EXPECT_EQ(leave(g, screen), 1);
    EXPECT_TRUE(g.lp_untouched());
    EXPECT_FALSE(test::file_exists(g.track + "/tarvik"));
    EXPECT_TRUE(same_dir(dos::current_directory(), g.program));
    EXPECT_EQ(test::count_signals(screen.host().tones(), 2), 2);
    EXPECT_GT(test::count_in(150, 400, 269, 407, 7), 0);  // "Ready to leave."
    // The menu at x 150, six lines from y 10.
    for (int y = 10; y <= 60; y += 10) EXPECT_GT(test::count_in(150, y, 638, y + 7, 7), 0) << y;
}

TEST(Leaving, BackspaceReturnsWithoutWriting) {
    Game g(0);
    test::Screen screen("BS");
    EXPECT_EQ(leave(g, screen), 0);
    EXPECT_TRUE(g.lp_untouched());
    EXPECT_EQ(dos::current_directory(), g.track);
    EXPECT_EQ(test::count_signals(screen.host().tones(), 2), 0);
}

TEST(Leaving, EnterWritesEveryLpFileOfTheGameAndEmptiesThePanel) {
    for (int type : {0, 2}) {
        Game g(type);
        test::Screen screen("ENTER");
        EXPECT_EQ(leave(g, screen), 1);
        for (int k = 1; k <= files_of_game(type); ++k) EXPECT_TRUE(g.lp(k) == g.expected_lp(k)) << "type " << type << " slot " << k;
        // Fails only if the tenth file appears for a game other than type 2, which alone has that
        // slot.
        EXPECT_FALSE(test::file_exists(g.track + "/" + filenames[10]) && type != 2);
        EXPECT_FALSE(test::file_exists(g.track + "/tarvik"));
        EXPECT_EQ(test::colours_in(10, 60, 130, 160), std::set<int>{0}) << "type " << type;
        // The file lines are 30 rows apart, so slot 9 is looked for at 110 + 30 * 8 = 350. "OK."
        // has three characters of 8 pixels and fills 170 to 193.
        for (int k = 1; k <= files_of_game(type); ++k)  // "OK." after each file
            EXPECT_GT(test::count_in(170, 110 + 30 * (k - 1), 193, 117 + 30 * (k - 1), 7), 0) << k;
        EXPECT_TRUE(same_dir(dos::current_directory(), g.program));
    }
}

TEST(Leaving, TabWritesOnlyTheExportsIntoANewDirectory) {
    Game g(1);
    test::Screen screen("TAB");
    EXPECT_EQ(leave(g, screen), 1);
    EXPECT_TRUE(g.lp_untouched());
    for (int k = 1; k <= 9; ++k) {
        // Rules out that the comparison below succeeds because both sides are empty.
        EXPECT_FALSE(g.expected_txt(k).empty());
        EXPECT_TRUE(g.txt(k) == g.expected_txt(k)) << k;
    }
    EXPECT_FALSE(test::file_exists(g.track + "/tarvik/" + filenames2[10]));
}

TEST(Leaving, TabReusesAnExistingExportDirectory) {
    Game g(2);
    test::make_dirs(g.track + "/tarvik");
    // The byte comparison below shows that an old export is replaced as a whole. The notes file,
    // which is no export, must survive.
    test::write_file(g.track + "/tarvik/race.txt", "old export, longer than nothing at all\r\n");
    test::write_file(g.track + "/tarvik/notes.txt", "mine");
    test::Screen screen("TAB");
    EXPECT_EQ(leave(g, screen), 1);
    for (int k = 1; k <= 10; ++k) EXPECT_TRUE(g.txt(k) == g.expected_txt(k)) << k;
    EXPECT_EQ(test::read_file(g.track + "/tarvik/notes.txt"), "mine");
}

TEST(Leaving, SpaceWritesTheLpFilesThenTheExports) {
    Game g(0);
    test::Screen screen("SPACE");
    EXPECT_EQ(leave(g, screen), 1);
    for (int k = 1; k <= 9; ++k) {
        EXPECT_TRUE(g.lp(k) == g.expected_lp(k)) << k;
        EXPECT_TRUE(g.txt(k) == g.expected_txt(k)) << k;
    }
    // The export lines replaced the LP lines: the shorter heading is left,
    // without the tail of the longer one.
    EXPECT_GT(test::count_in(150, 80, 477, 87, 7), 0);
    // The remaining heading takes 41 cells of 8 pixels from 150 and so ends at 477.
    EXPECT_EQ(test::count_in(478, 80, 638, 87, 7), 0);
}

TEST(Leaving, OtherKeysAreRefusedOncePerCode) {
    // A special key delivers two codes and each is refused: "P 1 ALT-X" gives 1 + 1 + 2 = 4 rings.
    // The result of leave is ignored, because the scripts end with either ESC or backspace.
    struct Case {
        const char* keys;
        int rings;
    } cases[] = {{"a ESC", 1}, {"F1 ESC", 2}, {"P 1 ALT-X BS", 4}};
    for (const auto& c : cases) {
        Game g(0);
        test::Screen screen(c.keys);
        leave(g, screen);
        EXPECT_EQ(test::count_signals(screen.host().tones(), 1), c.rings) << c.keys;
        EXPECT_TRUE(g.lp_untouched()) << c.keys;
    }
}

TEST(Leaving, AFileThatCannotBeWrittenIsReportedAndTheMenuStays) {
    Game g(0);
    // A directory in place of race.lp cannot be replaced, whoever runs this.
    fs::remove(g.track + "/race.lp");
    test::make_dirs(g.track + "/race.lp");
    test::Screen screen("ENTER");
    EXPECT_EQ(leave(g, screen), -1);  // still asking after the last file
    for (int k = 1; k <= 8; ++k) EXPECT_TRUE(g.lp(k) == g.expected_lp(k)) << k;
    EXPECT_TRUE(fs::is_directory(g.track + "/race.lp"));
    EXPECT_EQ(test::count_signals(screen.host().tones(), 1), 1);
    EXPECT_EQ(test::count_signals(screen.host().tones(), 2), 0);
    EXPECT_EQ(dos::current_directory(), g.track);
    // "OK." for the others, a longer failure text for race.lp, whose panel
    // line stays.
    EXPECT_EQ(test::count_in(196, 320, 400, 327, 7), 0);
    // Row 320 belongs to slot 8 and row 350 to slot 9, race.lp. An "OK." ends at 193, so only a
    // longer text reaches 196.
    EXPECT_GT(test::count_in(196, 350, 400, 357, 7), 0);
    // In the panel the lines are 10 rows apart: 140 is race.lp, still listed, and 130 is the file
    // before it, already cleared.
    EXPECT_GT(test::count_in(16, 140, 130, 147, 8), 0);
    EXPECT_EQ(test::count_in(16, 130, 130, 137, 8), 0);
    for (int y = 10; y <= 60; y += 10) EXPECT_GT(test::count_in(150, y, 638, y + 7, 7), 0) << y;
}

TEST(Leaving, AfterAFailureTheUserChoosesAgain) {
    Game g(0);
    // A directory under the name of the eighth export makes that one fail. The other exports are
    // still written, the menu stays, and ENTER then saves the LP files and leaves.
    test::make_dirs(g.track + "/tarvik/pit.txt");
    test::Screen screen("TAB ENTER");
    EXPECT_EQ(leave(g, screen), 1);  // the LP files all go
    for (int k = 1; k <= 9; ++k) EXPECT_TRUE(g.lp(k) == g.expected_lp(k)) << k;
    for (int k = 1; k <= 9; ++k) EXPECT_TRUE(k == 8 || g.txt(k) == g.expected_txt(k)) << k;
    EXPECT_TRUE(fs::is_directory(g.track + "/tarvik/pit.txt"));
    EXPECT_EQ(test::count_signals(screen.host().tones(), 1), 1);
    EXPECT_TRUE(same_dir(dos::current_directory(), g.program));
}

TEST(Leaving, BackToTheEditorThenEnterWritesIntoTheTrack) {
    Game g(0);
    // The first ESC opens the dialogue and BS returns to the editor, which takes RIGHT as its own
    // key. The second ESC opens the dialogue again and ENTER saves, so the files show that the
    // track was still the current directory.
    test::Screen screen("ESC BS RIGHT ESC ENTER");
    EXPECT_EQ(test::until_keys_end([&] { command_loop(g.t.ed); }), -1);
    for (int k = 1; k <= 9; ++k) EXPECT_TRUE(g.lp(k) == g.expected_lp(k)) << k;
    EXPECT_TRUE(same_dir(dos::current_directory(), g.program));
}

}  // namespace
