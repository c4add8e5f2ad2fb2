// Whole sessions of the built tarvik-headless on a real game directory, one
// per way work could be lost or written where it should not: saves that
// change nothing, saves that fail, a read-only file for root too, files that
// are there but cannot be read, links where the program's own files go,
// tracks that differ only in case, and saves cut off between a set's making
// and its naming.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <filesystem>
#include <string>
#include <vector>

#include "data/mtrx.h"
#include "files/backups.h"
#include "files/program_files.h"
#include "files/track_lock.h"
#include "flow/flow_fixture.h"
#include "flow/tree_fixture.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr int N = 20;
const std::string TRACK = "tracks/austral/";
const std::string FAREWELL = "\nSee you soon...\n\n\n";

// A session of the built program in the program directory: its status,
// console and last screen.
struct Outcome {
    int status = -1;
    std::string console;
    dos::Framebuffer last;
    std::vector<dos::Framebuffer> shots;
};

Outcome session(const std::string& program, const std::string& keys) {
    test::TempDir shots;
    const test::ProcessResult r = test::headless(program, {"--keys", "-", "--shots", shots.path()}, keys);
    Outcome run{r.status, r.out, test::picture(shots / "last.png"), {}};
    for (int k = 1; test::file_exists(shots / ("shot-00" + std::to_string(k) + ".png")); ++k)
        run.shots.push_back(test::picture(shots / ("shot-00" + std::to_string(k) + ".png")));
    return run;
}

// Australia of an IndyCar Racing II game, each LP file one record longer
// than N, so that the first save replaces every file.
struct Game {
    test::TempDir root;
    std::string program;
    Game() : program(test::changing_austral(root, N)) {}
    std::string sets() const { return program + "/backups/austral"; }
    std::string lp(int k) const { return root / (TRACK + filenames[k]); }
};

// The row under file k's line in the exit menu's LP pass.
int lp_row(int k) { return 110 + 30 * (k - 1); }

bool no_temporary_sets(const std::string& sets) {
    for (const std::string& name : test::names_in(sets))
        if (name.find(".part") != std::string::npos) return false;
    return true;
}

TEST(NothingLost, SavesThatChangeNothingMakeNoSetAndKeepTheOriginal) {
    SKIP_UNLESS_PROGRAMS_START();
    Game g;
    const test::Tree first = test::snapshot(g.root / "tracks");
    ASSERT_EQ(session(g.program, "a ESC ENTER").status, 0);
    ASSERT_EQ(backups::sets_of(g.sets()).size(), 1u);
    const test::Tree original = test::snapshot(g.sets() + "/original");
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(original.at(filenames[k]), first.at("austral/" + std::string(filenames[k])));
    for (int save = 0; save < 21; ++save) {
        const Outcome r = session(g.program, "a ESC ENTER");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.console, FAREWELL);
        for (int k = 1; k <= 9; ++k) EXPECT_TRUE(test::shows(r.last, 170, lp_row(k), "OK.")) << save << " " << k;
    }
    EXPECT_EQ(backups::sets_of(g.sets()).size(), 1u);
    EXPECT_TRUE(test::snapshot(g.sets() + "/original") == original);
    EXPECT_TRUE(no_temporary_sets(g.sets()));
}

TEST(NothingLost, FailedSavesLeaveTheRealSetsAlone) {
    SKIP_UNLESS_PROGRAMS_START();
    Game g;
    // Twenty real sets, each holding pit.lp as some save found it.
    for (int k = 0; k < 20; ++k) {
        test::write_file(g.lp(8), "pit.lp of save " + std::to_string(k));
        const std::string when = "200001" + std::to_string(10 + k) + "-120000";
        ASSERT_EQ(test::headless(g.program, {"--keys", "-", "--now", when}, "a ESC ENTER").status, 0);
    }
    ASSERT_EQ(backups::sets_of(g.sets()).size(), backups::KEPT);
    const test::Tree sets = test::snapshot(g.sets());
    // race.lp changed by another program and made read-only: every save fails.
    test::write_file(g.lp(9), test::read_file(g.lp(9)) + std::string(12, '\x01'));
    fs::permissions(g.lp(9), fs::perms(0444));
    const std::string race = test::read_file(g.lp(9));
    for (int attempt = 0; attempt < 20; ++attempt) {
        const Outcome r = session(g.program, "a ESC ENTER ESC");
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(test::shows(r.last, 170, lp_row(9), "FAILED: read-only.")) << attempt;
    }
    EXPECT_EQ(test::read_file(g.lp(9)), race);
    const test::Tree after = test::snapshot(g.sets());
    EXPECT_TRUE(after == sets) << test::tree_diff(sets, after);
}

// No write bit: no user replaces the file, root included, whatever the
// system would let root do.
TEST(NothingLost, AFileWithoutWriteBitsIsReadOnlyForEveryUser) {
    SKIP_UNLESS_PROGRAMS_START();
    Game g;
    fs::permissions(g.lp(3), fs::perms(0444));
    const std::string before = test::read_file(g.lp(3));
    const Outcome r = session(g.program, "a ESC ENTER SHOT ESC");
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.shots.size(), 1u);
    EXPECT_TRUE(test::shows(r.shots[0], 170, lp_row(3), "FAILED: read-only."));
    EXPECT_TRUE(test::shows(r.shots[0], 170, lp_row(4), "OK."));
    EXPECT_EQ(test::read_file(g.lp(3)), before);
    EXPECT_EQ(r.console, FAREWELL + "Not written: " + g.lp(3) + ": " + std::strerror(EACCES) + "\n");
}

// A file that is there but cannot be read: no permission. Root reads
// anything, so as root the program runs as nobody.
TEST(NothingLost, AFileThatCannotBeReadIsNamedAndNeverCreatedAnew) {
    SKIP_UNLESS_PROGRAMS_START();
    const struct {
        const char* what;
        std::string file;  // made unreadable
        const char* keys;
        const char* line;
    } cases[] = {
        {"an LP file", TRACK + "race.lp", "a l y 2 0 ENTER x", "I cannot read the LP-file #9: no permission."},
        {"an export", TRACK + "tarvik/pace.txt", "a t x", "I cannot read the TXT-file #5: no permission."},
        {"the track's file", TRACK + "austral.txt", "a x", "I cannot read the track file austral.txt: no permission."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir root;
        const std::string program = test::changing_austral(root, N, "an export ");
        const std::string path = root / c.file;
        const std::string before = test::read_file(path);
        fs::permissions(path, fs::perms::none);
        test::TempDir io;
        test::write_file(io / "keys", c.keys);
        const bool as_root = ::geteuid() == 0;
        if (as_root) {  // nobody must reach the files
            for (const auto& e : fs::recursive_directory_iterator(root.path()))
                if (e.path() != path) fs::permissions(e.path(), fs::perms::all);
            fs::permissions(root.path(), fs::perms::all);
            fs::permissions(io.path(), fs::perms::all);
        }
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::chdir(program.c_str()) != 0 || !std::freopen((io / "out").c_str(), "w", stdout)) ::_exit(127);
            if (as_root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(126);
            const std::string headless = std::string(TARVIK_BINARY_DIR) + "/tarvik-headless";
            ::execl(headless.c_str(), headless.c_str(), "--keys", (io / "keys").c_str(), "--shots", io.path().c_str(),
                    (char*)nullptr);
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string console = test::read_file(io / "out");
        const std::string ending = std::string(c.line) + "\nSee you next time...\n\n";
        EXPECT_TRUE(console.size() >= ending.size() && console.substr(console.size() - ending.size()) == ending)
            << console;
        EXPECT_EQ(console.find("create"), std::string::npos) << console;
        EXPECT_TRUE(test::shows(test::picture(io / "last.png"), {{20, 420, c.line}, {20, 440, "Press a key to finish..."}}, 7));
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(test::read_file(path), before);
    }
}

TEST(NothingLost, NothingIsWrittenThroughALinkWhereTheProgramsFilesGo) {
    SKIP_UNLESS_PROGRAMS_START();
    const struct {
        const char* what;
        const char* link;    // under the program directory
        bool to_directory;   // else a link to a file not there
        const char* notice;  // on the first pass
        const char* next;    // on the pass after it
        bool replaced;       // the link itself goes, as a file of that name would
    } cases[] = {
        {"backups/ a link", "backups", true, BACKUPS_IN_THE_WAY, nullptr, false},
        {"backups/austral a link", "backups/austral", true, BACKUPS_IN_THE_WAY, nullptr, false},
        {"journal/ a link", "journal", true, LOCK_IN_THE_WAY, JOURNAL_IN_THE_WAY, false},
        {"the journal a dangling link", "journal/austral.jnl", false, nullptr, nullptr, false},
        {"the lock a dangling link", "journal/austral.lock", false, LOCK_IN_THE_WAY, nullptr, false},
        {"a former journal a dangling link", "journal/austral.jnl.1", false, nullptr, nullptr, true},
        {"the next journal a dangling link", "journal/austral.jnl.new", false, nullptr, nullptr, true},
        {"the original a link", "backups/austral/original", true, nullptr, nullptr, false},
        {"a set a link", "backups/austral/20000101-120000", true, nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Game g;
        const std::string elsewhere = g.root / "elsewhere";
        test::make_dirs(elsewhere);
        // Sets to rotate out, had the link been followed.
        for (int k = 0; k < 25; ++k) test::make_dirs(elsewhere + "/200001" + std::to_string(10 + k) + "-120000");
        test::write_file(elsewhere + "/race.lp", "not the track's");
        const std::string link = g.program + "/" + c.link;
        test::make_dirs(fs::path(link).parent_path().string());
        if (c.to_directory) fs::create_directory_symlink(elsewhere, link);
        else fs::create_symlink(elsewhere + "/" + fs::path(link).filename().string(), link);
        const test::Tree outside = test::snapshot(elsewhere);
        // A change journaled, then saved.
        const Outcome r = session(g.program, "a SHOT e SHOT s 1 ENTER SHOT ESC ENTER");
        EXPECT_EQ(r.status, 0);
        ASSERT_EQ(r.shots.size(), 3u);
        if (c.notice) {
            EXPECT_TRUE(test::shows(r.shots[0], 150, 469, c.notice, dos::WHITE));
        }
        if (c.next) {
            EXPECT_TRUE(test::shows(r.shots[1], 150, 469, c.next, dos::WHITE));
        }
        const test::Tree after = test::snapshot(elsewhere);
        EXPECT_TRUE(after == outside) << test::tree_diff(outside, after);
        EXPECT_NE(fs::is_symlink(link), c.replaced);
    }
}

// Another program writes pit.lp while the editor has the track open: the
// save still writes it, keeps what the other program wrote, and says so.
TEST(NothingLost, AChangeMadeOutsideDuringTheSessionIsKept) {
    SKIP_UNLESS_PROGRAMS_START();
    Game g;
    test::TempDir io;
    // The pause on the real clock is the other program's moment: the journal
    // of the first change shows that the session has read the files.
    test::write_file(io / "keys", "a e s 1 ENTER WAIT 2000 ESC ENTER");
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(g.program.c_str()) != 0 || !std::freopen((io / "out").c_str(), "w", stdout)) ::_exit(127);
        const std::string headless = std::string(TARVIK_BINARY_DIR) + "/tarvik-headless";
        ::execl(headless.c_str(), headless.c_str(), "--realtime", "--keys", (io / "keys").c_str(), "--shots",
                io.path().c_str(), (char*)nullptr);
        ::_exit(127);
    }
    int status = 0;
    bool ended = false;
    while (!test::file_exists(g.program + "/journal/austral.jnl"))
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
    ASSERT_FALSE(ended) << test::read_file(io / "out");
    test::write_file(g.lp(8), "pit.lp of another program");
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(test::shows(test::picture(io / "last.png"), 170, lp_row(8), "OK, outside change kept."));
    EXPECT_TRUE(test::shows(test::picture(io / "last.png"), 170, lp_row(7), "OK."));
    EXPECT_EQ(test::read_file(g.lp(8)), test::saved_lp(8, N));
    ASSERT_EQ(backups::sets_of(g.sets()).size(), 1u);
    const std::string set = g.sets() + "/" + backups::sets_of(g.sets())[0];
    EXPECT_EQ(test::read_file(set + "/pit.lp"), "pit.lp of another program");
    EXPECT_EQ(test::read_file(io / "out"), FAREWELL + "Changes made outside the editor are kept in " + set + "\n");
}

TEST(NothingLost, CaseTwinsGetNoJournalOrBackups) {
    SKIP_UNLESS_PROGRAMS_START();
    Game g;
    fs::copy(g.root / "tracks/austral", g.root / "tracks/Austral", fs::copy_options::recursive);
    const Outcome r = session(g.program, "a SHOT e s 1 ENTER ESC ENTER");
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.shots.size(), 1u);
    EXPECT_TRUE(test::shows(r.shots[0], 150, 469, CASE_TWIN, dos::WHITE));
    EXPECT_FALSE(fs::exists(g.program + "/backups"));
    // journal/ holds the track's lock while it is open, and no journal.
    for (const std::string& name : test::names_in(g.program + "/journal"))
        EXPECT_EQ(name.find(".jnl"), std::string::npos) << name;
}

// Saves cut off before their sets took their names: at the next opening
// a copy of a file the save did replace is kept, one of a file it never
// reached goes, and an original half made goes.
TEST(NothingLost, SetsCutOffAreFinishedAtTheNextOpening) {
    SKIP_UNLESS_PROGRAMS_START();
    Game g;
    const std::string replaced = g.sets() + "/20000101-000000.part", untouched = g.sets() + "/20000102-000000.part";
    test::make_dirs(replaced);
    test::make_dirs(untouched);
    test::make_dirs(g.sets() + "/original.part");
    test::write_file(replaced + "/race.lp", "race.lp before the save replaced it");
    test::write_file(replaced + "/pit.lp", test::read_file(g.lp(8)));  // never replaced
    test::write_file(untouched + "/race.lp", test::read_file(g.lp(9)));
    test::write_file(g.sets() + "/original.part/race.lp", "half made");
    EXPECT_EQ(session(g.program, "a ESC ESC").status, 0);
    EXPECT_EQ(test::names_in(g.sets()), (std::set<std::string>{"20000101-000000"}));
    EXPECT_EQ(backups::files_of(g.sets() + "/20000101-000000"), std::vector<std::string>{"race.lp"});
    const auto list = backups::list_of(g.sets() + "/20000101-000000");
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->track, "austral");
    ASSERT_EQ(list->files.size(), 1u);
    EXPECT_EQ(list->files[0].size, std::string("race.lp before the save replaced it").size());
}

}  // namespace
