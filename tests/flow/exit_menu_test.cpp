#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "data/txt_format.h"
#include "display/panel.h"
#include "display/pixels_fixture.h"
#include "editor/editor_fixture.h"
#include "files/backups.h"
#include "flow/editing.h"
#include "flow/exit_menu.h"
#include "flow/flow_fixture.h"
#include "platform/dosfile.h"
#include "support/game_fixture.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int N = 20;

// The one track, "trk", with the files of the game.
test::TrackLayout trk(GameCode type) {
    test::TrackLayout layout = test::track_of("trk", N);
    layout.files = files_of_game(type);
    return layout;
}

// A game with one track whose LP files differ from the tables in memory.
struct Game : test::Game {
    std::string track = root / "tracks/trk";
    test::EditorTables t;
    GameCode type;

    explicit Game(int code)
        : test::Game(code, {trk(game_of_code(code))}), t(N, game_of_code(code)), type(game_of_code(code)) {
        for (int k = 1; k <= files_of_game(type); ++k)
            for (int i = 0; i < N; ++i) (*t.m[k])[i] = {1000 * k + i, -7 * k - i, 300 * i - k};
        for (int k = 1; k <= 10; ++k) loaded[k] = test::read_file(track + "/" + filenames[k]);
    }

    // The run's directories, with the program directory current as the
    // editor has it; a host bound later starts in the process's directory
    // again.
    Directories directories() const {
        dos::set_current_directory(program);
        return {program, root.path(), track};
    }

    std::string lp(int k) const { return test::read_file(track + "/" + filenames[k]); }
    std::string txt(int k) const { return test::read_file(track + "/tarvik/" + filenames2[k]); }

    // Built from the table as it is at the time of the call, cut to its first N records, so a test
    // that edits the tables first would expect the edited values.
    std::string expected_lp(int k) const {
        std::vector<std::array<std::int32_t, 3>> recs((*t.m[k]).begin(), (*t.m[k]).begin() + N);
        return test::lp_bytes(recs, N);
    }
    // The text is formatted with bare line feeds, and the file must hold CR LF: "a\nb" is expected
    // as "a\r\nb".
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

    // Indexed by slot number from 1 to 10; element 0 is unused.
    std::string loaded[11];
};

// What Leaving did on the keys: answer 1 leave, 0 back to the editor, -1
// still in the menu when the keys ran out; the screen and the tones then.
struct Outcome {
    int answer = -1;
    std::string directory;  // current when the menu ended
    dos::Framebuffer fb;
    std::vector<dos::ScriptHost::Tone> tones;
    UnwrittenFiles unwritten;
    SaveKeeping keeping;  // files saved without a backup, outside changes
    int signals(int which) const { return test::count_signals(tones, which); }
};

Outcome leave(Game& g, const std::string& keys, const SaveKeeping& keeping = {}) {
    Outcome o;
    o.keeping = keeping;
    test::Screen screen(keys);
    const Directories dirs = g.directories();
    draw_file_panel(NO_SLOT, g.type);  // as the editor leaves it for the menu
    try {
        SessionJournal journal;
        o.answer = exit_menu(dirs, g.type, N, g.t.m, o.unwritten, o.keeping, journal) ? 1 : 0;
    } catch (const dos::ProgramExit&) {
    }
    o.directory = dos::current_directory();
    o.fb = dos::framebuffer();
    o.tones = screen.host().tones();
    return o;
}

// Compares the directories themselves and not their spelling, so a link or another form of the
// same path still matches. The paths have to exist.
bool same_dir(const std::string& a, const std::string& b) { return fs::equivalent(a, b); }

const std::vector<test::Text> MENU = {
    {150, 10, "Press -"},
    {150, 20, "  BACKSPACE: if you do not want to exit."},
    {150, 30, "  ESC      : if you want to exit without saving."},
    {150, 40, "  ENTER    : if you want to update your LP-files."},
    {150, 50, "  TAB      : if you want to make just TXT-s from your work."},
    {150, 60, "  SPACE    : if you want to update & TXT-s from your work."},
};

// File k takes two rows, 30 pixels below those of the file before: file 3 is announced at 160 and
// confirmed at 170, file 9 at 340 and 350.
std::vector<test::Text> lp_lines(int files) {
    std::vector<test::Text> t = {{150, 80, "Say 'GOOD BYE' to your latest LP-s. Updating..."}};
    for (int k = 1; k <= files; ++k) {
        t.push_back({170, 100 + 30 * (k - 1), "Encoding file #" + std::to_string(k) + "..."});
        t.push_back({170, 110 + 30 * (k - 1), "OK."});
    }
    return t;
}

std::vector<test::Text> txt_lines(int files) {
    std::vector<test::Text> t = {{150, 80, "Here come some dust to your hard drive..."}};
    for (int k = 1; k <= files; ++k) {
        t.push_back({150, 100 + 30 * (k - 1), "  Creating TXT-file #" + std::to_string(k) + "..."});
        t.push_back({150, 110 + 30 * (k - 1), "  OK."});
    }
    return t;
}

TEST(ExitMenu, EscWritesNothingAndLeavesForTheProgramDirectory) {
    Game g(0);
    const Outcome o = leave(g, "ESC");
    EXPECT_EQ(o.answer, 1);
    EXPECT_TRUE(g.lp_untouched());
    EXPECT_FALSE(test::file_exists(g.track + "/tarvik"));
    EXPECT_TRUE(same_dir(o.directory, g.program));
    EXPECT_EQ(o.signals(2), 2);
    EXPECT_TRUE(test::shows(o.fb, MENU));
    EXPECT_TRUE(test::shows(o.fb, 150, 400, "Ready to leave."));
    // Rows 70 to 399 lie between the last menu line and "Ready to leave.", where the progress
    // lines of a save would stand.
    EXPECT_EQ(test::count_in(o.fb, 139, 70, 638, 399, 7), 0);
}

// "Ready to leave." stands through the last second, after the ready signal;
// the current directory stays the program directory throughout.
TEST(ExitMenu, ReadyToLeaveStandsForASecond) {
    Game g(0);
    test::PausedScreen screen("ESC");
    const Directories dirs = g.directories();
    draw_file_panel(NO_SLOT, g.type);
    int seconds = 0, signals = -1, shown = 0;
    std::string dir;
    screen.watch = [&](std::uint32_t ms) {
        if (ms != 1000) return;
        ++seconds;
        signals = test::count_signals(screen.tones(), 2);
        shown = test::count_in(150, 400, 269, 407, 7);
        dir = dos::current_directory();
    };
    UnwrittenFiles unwritten;
    SaveKeeping keeping;
    SessionJournal journal;
    EXPECT_TRUE(exit_menu(dirs, g.type, N, g.t.m, unwritten, keeping, journal));
    EXPECT_EQ(seconds, 1);
    EXPECT_EQ(signals, 2);
    EXPECT_GT(shown, 0);
    EXPECT_TRUE(same_dir(dir, g.program));
    EXPECT_TRUE(same_dir(dos::current_directory(), g.program));
}

TEST(ExitMenu, BackspaceReturnsWithoutWriting) {
    Game g(0);
    const Outcome o = leave(g, "BS");
    EXPECT_EQ(o.answer, 0);
    EXPECT_TRUE(g.lp_untouched());
    EXPECT_TRUE(same_dir(o.directory, g.program));
    EXPECT_EQ(o.signals(2), 0);
}

TEST(ExitMenu, EnterWritesEveryLpFileOfTheGameAndEmptiesThePanel) {
    for (int type : {0, 2}) {
        Game g(type);
        const Outcome o = leave(g, "ENTER");
        EXPECT_EQ(o.answer, 1);
        for (int k = 1; k <= files_of_game(g.type); ++k)
            EXPECT_TRUE(g.lp(k) == g.expected_lp(k)) << "type " << type << " slot " << k;
        EXPECT_EQ(test::file_exists(g.track + "/" + filenames[10]), type == 2);
        EXPECT_FALSE(test::file_exists(g.track + "/tarvik"));
        EXPECT_EQ(test::colours_in(o.fb, 10, 60, 130, 160), std::set<int>{0}) << "type " << type;
        EXPECT_TRUE(test::shows(o.fb, lp_lines(files_of_game(g.type)))) << "type " << type;
        EXPECT_TRUE(test::shows(o.fb, MENU));
        EXPECT_TRUE(same_dir(o.directory, g.program));
    }
}

TEST(ExitMenu, TabWritesOnlyTheExportsIntoANewDirectory) {
    Game g(1);
    const Outcome o = leave(g, "TAB");
    EXPECT_EQ(o.answer, 1);
    EXPECT_TRUE(g.lp_untouched());
    for (int k = 1; k <= 9; ++k) {
        // Without this, an export that came out empty on both sides would count as equal.
        EXPECT_FALSE(g.expected_txt(k).empty());
        EXPECT_TRUE(g.txt(k) == g.expected_txt(k)) << k;
    }
    EXPECT_FALSE(test::file_exists(g.track + "/tarvik/" + filenames2[10]));
    EXPECT_TRUE(test::shows(o.fb, txt_lines(9)));
    // The LP lines are not written: the panel keeps its lines.
    EXPECT_GT(test::count_in(o.fb, 16, 60, 130, 147, 8), 0);
}

TEST(ExitMenu, TabReusesAnExistingExportDirectory) {
    Game g(2);
    test::make_dirs(g.track + "/tarvik");
    test::write_file(g.track + "/tarvik/race.txt", "old export, longer than nothing at all\r\n");
    // A file that is no export must survive, which shows that the directory is reused and not
    // emptied or made anew.
    test::write_file(g.track + "/tarvik/notes.txt", "mine");
    const Outcome o = leave(g, "TAB");
    EXPECT_EQ(o.answer, 1);
    for (int k = 1; k <= 10; ++k) EXPECT_TRUE(g.txt(k) == g.expected_txt(k)) << k;
    EXPECT_EQ(test::read_file(g.track + "/tarvik/notes.txt"), "mine");
    EXPECT_TRUE(test::shows(o.fb, txt_lines(10)));
}

TEST(ExitMenu, SpaceWritesTheLpFilesThenTheExports) {
    Game g(0);
    const Outcome o = leave(g, "SPACE");
    EXPECT_EQ(o.answer, 1);
    for (int k = 1; k <= 9; ++k) {
        EXPECT_TRUE(g.lp(k) == g.expected_lp(k)) << k;
        EXPECT_TRUE(g.txt(k) == g.expected_txt(k)) << k;
    }
    // The export lines replaced the LP lines, which were cleared first.
    EXPECT_TRUE(test::shows(o.fb, txt_lines(9)));
    // The export heading has 41 characters and ends at x 477 (150 + 41 * 8 - 1). The LP heading
    // has 47 and reached 525, so its tail would show here if the area had not been cleared.
    EXPECT_EQ(test::count_in(o.fb, 478, 80, 638, 87, 7), 0);
    EXPECT_EQ(test::colours_in(o.fb, 10, 60, 130, 160), std::set<int>{0});
}

TEST(ExitMenu, OtherKeysAreRefusedOncePerCode) {
    struct Case {
        const char* keys;
        // A function or ALT key arrives as two codes, a zero and a scan code, and each is refused:
        // P, 1 and ALT-X give 1 + 1 + 2 = 4.
        int rings;
    } cases[] = {{"a ESC", 1}, {"F1 ESC", 2}, {"P 1 ALT-X BS", 4}};
    for (const auto& c : cases) {
        Game g(0);
        const Outcome o = leave(g, c.keys);
        EXPECT_EQ(o.signals(1), c.rings) << c.keys;
        EXPECT_TRUE(g.lp_untouched()) << c.keys;
        EXPECT_TRUE(test::shows(o.fb, MENU)) << c.keys;
    }
}

TEST(ExitMenu, AFileThatCannotBeWrittenIsReportedAndTheMenuStays) {
    Game g(0);
    // A directory in place of race.lp cannot be replaced, whoever runs this.
    fs::remove(g.track + "/race.lp");
    test::make_dirs(g.track + "/race.lp");
    const Outcome o = leave(g, "ENTER");
    EXPECT_EQ(o.answer, -1);  // still asking after the last file
    for (int k = 1; k <= 8; ++k) EXPECT_TRUE(g.lp(k) == g.expected_lp(k)) << k;
    EXPECT_TRUE(fs::is_directory(g.track + "/race.lp"));
    EXPECT_EQ(o.signals(1), 1);
    EXPECT_EQ(o.signals(2), 0);
    EXPECT_TRUE(same_dir(o.directory, g.program));

    auto lines = lp_lines(8);
    lines.push_back({170, 340, "Encoding file #9..."});
    lines.push_back({170, 350, "FAILED: not written."});
    lines.push_back({150, 420, "Some LP-files were not written in tracks\\trk."});
    lines.push_back({150, 440, "Choose again."});
    EXPECT_TRUE(test::shows(o.fb, lines));
    EXPECT_TRUE(test::shows(o.fb, MENU));
    // The panel empties but for the file not written.
    EXPECT_EQ(test::colours_in(o.fb, 10, 60, 130, 139), std::set<int>{0});
    EXPECT_GT(test::count_in(o.fb, 16, 140, 130, 147, 8), 0);
}

TEST(ExitMenu, AfterAFailureTheUserChoosesAgain) {
    Game g(0);
    // Makes the export directory as well as the obstacle in it, which blocks slot 8 alone.
    test::make_dirs(g.track + "/tarvik/pit.txt");
    const Outcome o = leave(g, "TAB ENTER");
    EXPECT_EQ(o.answer, 1);  // the LP files all go
    for (int k = 1; k <= 9; ++k) EXPECT_TRUE(g.lp(k) == g.expected_lp(k)) << k;
    for (int k = 1; k <= 9; ++k) EXPECT_TRUE(k == 8 || g.txt(k) == g.expected_txt(k)) << k;
    EXPECT_TRUE(fs::is_directory(g.track + "/tarvik/pit.txt"));
    EXPECT_EQ(o.signals(1), 1);
    EXPECT_TRUE(same_dir(o.directory, g.program));
    // The second attempt wrote onto a cleared area.
    EXPECT_TRUE(test::shows(o.fb, lp_lines(9)));
    // These rows held the two failure messages of the first attempt, at 420 and 440.
    EXPECT_EQ(test::count_in(o.fb, 139, 420, 638, 447, 7), 0);
    // The export not written is kept for the farewell.
    ASSERT_EQ(o.unwritten.files.size(), 1u);
    EXPECT_TRUE(same_dir(o.unwritten.files[0].path, g.track + "/tarvik/pit.txt"));
    EXPECT_EQ(o.unwritten.files[0].error, EISDIR);
}

TEST(ExitMenu, AFileWrittenAtALaterTryIsNoLongerUnwritten) {
    Game g(0);
    test::make_dirs(g.track + "/tarvik/pit.txt");
    // The obstacle goes while the refusal signal of the first try sounds.
    test::PausedScreen screen("TAB TAB");
    bool removed = false;
    screen.watch = [&](std::uint32_t) {
        if (!removed) removed = fs::remove(g.track + "/tarvik/pit.txt");
    };
    const Directories dirs = g.directories();
    draw_file_panel(NO_SLOT, g.type);
    UnwrittenFiles unwritten;
    SaveKeeping keeping;
    SessionJournal journal;
    EXPECT_TRUE(exit_menu(dirs, g.type, N, g.t.m, unwritten, keeping, journal));
    EXPECT_EQ(test::count_signals(screen.tones(), 1), 1);
    for (int k = 1; k <= 9; ++k) EXPECT_TRUE(g.txt(k) == g.expected_txt(k)) << k;
    EXPECT_TRUE(unwritten.files.empty());
}

TEST(ExitMenu, BackToTheEditorThenEnterWritesIntoTheTrack) {
    Game g(0);
    test::Screen screen("ESC BS RIGHT ESC ENTER");
    const Directories dirs = g.directories();
    EXPECT_EQ(test::until_keys_end([&] { edit_session(g.t.ed, dirs); }), -1);
    for (int k = 1; k <= 9; ++k) EXPECT_TRUE(g.lp(k) == g.expected_lp(k)) << k;
    EXPECT_TRUE(same_dir(dos::current_directory(), g.program));
}

TEST(ExitMenu, WholeSessionSavesBothAndEndsInTheProgramDirectory) {
    test::TempDir root;
    const std::string program = test::make_game(root.path(), 2);
    test::TrackLayout layout;
    layout.trkid = "atlanta";
    layout.files = 10;
    test::make_track(root.path(), layout);
    const std::string track = root / "tracks/atlanta";
    std::string loaded[11];
    for (int k = 1; k <= 10; ++k) loaded[k] = test::read_file(track + "/" + filenames[k]);

    auto s = test::run_program(program, "a SHOT F10 RIGHT ESC SPACE");
    EXPECT_EQ(s->exit_code, 0);
    EXPECT_NE(s->host.console().find("See you soon..."), std::string::npos);
    EXPECT_TRUE(same_dir(s->directory, program));
    for (int k = 1; k <= 10; ++k) {
        // Loading and saving again without an edit must give back the same bytes.
        EXPECT_TRUE(test::read_file(track + "/" + filenames[k]) == loaded[k]) << k;  // nothing edited
        EXPECT_TRUE(test::file_exists(track + "/tarvik/" + filenames2[k])) << k;
    }
    // The first pass: record 1 of race, 100 records, F9 marked.
    ASSERT_EQ(s->host.shots().size(), 1u);
    const auto& editor = s->host.shots()[0];
    // The record number is right-aligned: the 1 fills the cell at 112 to 119 and the four cells
    // before it, from 80, are blank.
    EXPECT_GT(test::count_in(editor, 112, 180, 119, 187, 7), 0);
    EXPECT_EQ(test::count_in(editor, 80, 180, 111, 187, 7), 0);
    EXPECT_GT(test::count_in(editor, 96, 190, 119, 197, 8), 0);
    // Row 140 is slot 9, the marked one, in colour 7; slot 10 below it stays in colour 8.
    EXPECT_EQ(test::colours_in(editor, 16, 140, 130, 147), (std::set<int>{0, 7}));
    EXPECT_EQ(test::colours_in(editor, 16, 150, 130, 157), (std::set<int>{0, 8}));
}

}  // namespace

// A save finds the files as the session read them, or changed by another
// program meanwhile: that one is still written as the user asked, but what
// the other program wrote goes into the set and the line says so. A file
// that already holds what the save would write is left alone.
TEST(ExitMenu, AnOutsideChangeIsKeptAndAFileAlreadySavedIsLeftAlone) {
    Game g(0);
    SaveKeeping keeping;
    for (int k = 1; k <= 9; ++k) keeping.known[g.track + "/" + filenames[k]] = g.loaded[k];
    test::write_file(g.track + "/" + filenames[4], "written by another program");
    test::write_file(g.track + "/" + filenames[6], g.expected_lp(6));  // what the save writes, already
    const Outcome o = leave(g, "ENTER", keeping);
    EXPECT_EQ(o.answer, 1);
    std::vector<test::Text> lines = lp_lines(9);
    lines[2 * 4].text = "OK, outside change kept.";
    EXPECT_TRUE(test::shows(o.fb, lines));
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(g.lp(k), g.expected_lp(k)) << k;

    const std::string sets = g.program + "/backups/trk";
    ASSERT_EQ(backups::sets_of(sets), std::vector<std::string>{"20000101-000000"});
    const std::string set = sets + "/20000101-000000";
    EXPECT_EQ(o.keeping.outside_kept, std::vector<std::string>{set});
    std::vector<std::string> kept;
    for (int k = 1; k <= 9; ++k)
        if (k != 6) kept.push_back(filenames[k]);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(backups::files_of(set), kept);
    EXPECT_EQ(test::read_file(set + "/" + filenames[4]), "written by another program");
    EXPECT_EQ(test::read_file(set + "/" + filenames[1]), g.loaded[1]);
    // The original: every file as the first save found it, and a list of them.
    EXPECT_EQ(test::read_file(sets + "/original/" + filenames[4]), "written by another program");
    EXPECT_EQ(test::read_file(sets + "/original/" + filenames[6]), g.expected_lp(6));
    const auto list = backups::list_of(set);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->track, "trk");
    EXPECT_EQ(list->files.size(), kept.size());

    // Saved again without a change: nothing written, no new set.
    const Outcome again = leave(g, "ENTER", o.keeping);
    EXPECT_TRUE(test::shows(again.fb, lp_lines(9)));
    EXPECT_EQ(backups::sets_of(sets), std::vector<std::string>{"20000101-000000"});
    EXPECT_TRUE(again.keeping.outside_kept == o.keeping.outside_kept);
}

