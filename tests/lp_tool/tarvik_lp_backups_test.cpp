// tarvik-lp backups and restore on a real game directory: the sets listed,
// a set copied back onto the files of the track whatever their case, what it
// replaces kept first, and nothing replaced when that cannot be done.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "data/journal.h"
#include "data/mtrx.h"
#include "data/txt_format.h"
#include "files/backups.h"
#include "flow/tree_fixture.h"
#include "lp_tool/lp_tool_run.h"
#include "platform/dosfile.h"
#include "platform/os_files.h"
#include "platform/processes.h"
#include "platform/shown_path.h"
#include "support/game_fixture.h"
#ifndef _WIN32
#include "support/process_fixture.h"
#endif
#include "support/test_support.h"

namespace {

using lp_test::lp;

// Whole files of ten records, told apart by `seed`: an LP file, an export.
std::string lp_file(int seed) {
    std::vector<std::array<std::int32_t, 3>> records;
    for (int i = 0; i < 10; ++i) records.push_back({100000 + i, seed, -seed});
    return test::lp_bytes(records, 10);
}
std::string txt_file(int seed) {
    auto table = new_table();
    for (int i = 0; i < 10; ++i) (*table)[i] = {100000 + i, seed, -seed};
    return to_crlf(format_txt(*table, 10));
}

// An IndyCar Racing II game: Australia as RACE.LP and friends in upper
// case with an export directory, Monza in lower case without one, and
// backup sets of both.
struct Game : test::Game {
    Game() : test::Game(0, {test::track_of("austral"), test::track_of("monza")}) {
        lp_test::recase(root / "tracks/austral", root / "tracks/AUSTRAL");
        lp_test::recase(root / "tracks/AUSTRAL/race.lp", root / "tracks/AUSTRAL/RACE.LP");
        test::make_dirs(root / "tracks/AUSTRAL/TARVIK");
        test::write_file(root / "tracks/AUSTRAL/TARVIK/RACE.TXT", "the export now");
        set("austral/20261222-093015", {{"race.lp", lp_file(1)}, {"tarvik/race.txt", txt_file(1)}});
        set("austral/20261222-093015-2", {{"pit.lp", lp_file(2)}});
        set("monza/20261201-080000", {{"race.lp", lp_file(3)}, {"tarvik/race.txt", txt_file(3)}});
    }
    void set(const std::string& at, const std::vector<std::pair<std::string, std::string>>& files) const {
        for (const auto& [name, bytes] : files) {
            test::make_dirs(program + "/backups/" + at + "/tarvik");
            test::write_file(program + "/backups/" + at + "/" + name, bytes);
        }
    }
};

TEST(TarvikLpBackups, ListsTheSetsOfATrackOrOfAll) {
    SKIP_UNLESS_PROGRAMS_START();
    Game g;
    const std::string austral =
        "2026-12-22 09:30:15  austral  20261222-093015  race.lp " + dos::shown_path("tarvik/race.txt") + "\n" +
        "2026-12-22 09:30:15  austral  20261222-093015-2  pit.lp\n";
    const std::string monza =
        "2026-12-01 08:00:00  monza  20261201-080000  race.lp " + dos::shown_path("tarvik/race.txt") + "\n";
    const struct {
        std::string args;
        int status;
        std::string out, err;
    } cases[] = {
        {"backups .", 0, austral + monza, ""},
        {"backups . AUSTRAL", 0, austral, ""},
        {"backups . pit", 0, "", "tarvik-lp: no backup sets in " + dos::shown_path("./tarvik/backups") + " of pit\n"},
        {"backups", 2, "", ""},
        {"backups . a/b", 2, "", ""},
        {"backups . austral monza", 2, "", ""},
        {"backups tracks", 1, "", "tarvik-lp: tracks: no program directory 'tarvik' in it\n"},
        {"backups nowhere", 1, "", "tarvik-lp: nowhere: no such directory\n"},
    };
    for (const auto& c : cases) {
        const auto r = lp(g.root.path(), c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_EQ(r.out, c.out) << c.args;
        if (c.status != 2) EXPECT_EQ(r.err, c.err) << c.args;
        else EXPECT_NE(r.err, "") << c.args;
    }
}

TEST(TarvikLpBackups, RestoreCopiesASetBackAndKeepsWhatItReplaces) {
    SKIP_UNLESS_PROGRAMS_START();
    Game g;
    const std::string track = g.root / "tracks/AUSTRAL";
    const std::string race_before = test::read_file(track + "/RACE.LP");
    test::write_file(track + "/.RACE.LP.tmp-999-1", "left by a save cut off");
    test::write_file(track + "/.pit.lp.tmp-999-2", "another file's");

    const auto r = lp(g.root.path(), "restore . Austral 20261222-093015");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(test::read_file(track + "/RACE.LP"), lp_file(1));
    EXPECT_EQ(test::read_file(track + "/TARVIK/RACE.TXT"), txt_file(1));
    EXPECT_EQ(test::names_in(track).count("race.lp"), 0u) << "no second race.lp beside RACE.LP";
    EXPECT_FALSE(test::file_exists(track + "/.RACE.LP.tmp-999-1"));
    EXPECT_TRUE(test::file_exists(track + "/.pit.lp.tmp-999-2"));

    // The replaced files are in a new set, under their names on disk.
    auto sets = backups::sets_of(g.program + "/backups/austral");
    std::erase_if(sets, [](const std::string& s) { return s.rfind("20261222-093015", 0) == 0 && s.size() <= 17; });
    ASSERT_EQ(sets.size(), 1u);
    const std::string kept = g.program + "/backups/austral/" + sets.back();
    EXPECT_EQ(backups::files_of(kept), (std::vector<std::string>{"RACE.LP", "tarvik/RACE.TXT"}));
    EXPECT_EQ(test::read_file(kept + "/RACE.LP"), race_before);
    EXPECT_EQ(test::read_file(kept + "/tarvik/RACE.TXT"), "the export now");
    EXPECT_EQ(r.out, dos::shown_path("restored ./tracks/AUSTRAL/RACE.LP\nrestored ./tracks/AUSTRAL/TARVIK/RACE.TXT\n"
                                     "the files it replaced are in ./tarvik/backups/austral/" +
                                     sets.back() + "\n"));

    // An export directory that is not there is made.
    const auto m = lp(g.root.path(), "restore . monza 20261201-080000");
    EXPECT_EQ(m.status, 0) << m.err;
    EXPECT_EQ(test::read_file(g.root / "tracks/monza/tarvik/race.txt"), txt_file(3));
    EXPECT_EQ(test::read_file(g.root / "tracks/monza/race.lp"), lp_file(3));
}

TEST(TarvikLpBackups, TheOldestOfTwentySetsCanBeRestored) {
    SKIP_UNLESS_PROGRAMS_START();
    Game g;
    for (int k = 10; k < 27; ++k) g.set("austral/202612" + std::to_string(k) + "-120000", {{"pit.lp", lp_file(5)}});
    g.set("austral/20261201-000000", {{"race.lp", lp_file(4)}});
    ASSERT_EQ(backups::sets_of(g.program + "/backups/austral").size(), backups::KEPT);
    const auto r = lp(g.root.path(), "restore . austral 20261201-000000");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::read_file(g.root / "tracks/AUSTRAL/RACE.LP"), lp_file(4));
    EXPECT_EQ(backups::sets_of(g.program + "/backups/austral").size(), backups::KEPT);
}

TEST(TarvikLpBackups, RestoreRefusals) {
    SKIP_UNLESS_PROGRAMS_START();
    Game g;
    const test::Tree before = test::snapshot(g.root.path());
    const struct {
        std::string args;
        int status;
        std::string err;
    } cases[] = {
        {"restore . austral", 2, ""},
        {"restore . ../austral 20261222-093015", 2, ""},
        {"restore . austral 20261222-093014", 1,
         "tarvik-lp: ./tarvik/backups/austral/20261222-093014: no such backup set (tarvik-lp backups . austral)\n"},
        {"restore . austral notes", 1,
         "tarvik-lp: ./tarvik/backups/austral/notes: no such backup set (tarvik-lp backups . austral)\n"},
        {"restore . daytona 20261222-093015", 1, "tarvik-lp: ./tracks: no track directory 'daytona'\n"},
        {"restore nowhere austral 20261222-093015", 1, "tarvik-lp: nowhere: no such directory\n"},
    };
    for (const auto& c : cases) {
        const auto r = lp(g.root.path(), c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        if (c.status == 1) {
            EXPECT_EQ(r.err, dos::shown_path(c.err)) << c.args;  // no separator in them but their paths'
        }
        EXPECT_EQ(r.out, "") << c.args;
    }
    EXPECT_TRUE(test::snapshot(g.root.path()) == before);
}

TEST(TarvikLpBackups, AFileWrittenTakesTheTemporariesLeftBesideItAway) {
    SKIP_UNLESS_PROGRAMS_START();
    Game g;
    const std::string track = g.root / "tracks/monza";
    for (const char* name : {".race.txt.tmp-77-1", ".race.txt.tmp-78-2", ".pit.txt.tmp-77-3"})
        test::write_file(track + "/" + name, "cut off");
    const auto r = lp(track, "export race.lp -o race.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(test::file_exists(track + "/.race.txt.tmp-77-1"));
    EXPECT_FALSE(test::file_exists(track + "/.race.txt.tmp-78-2"));
    EXPECT_TRUE(test::file_exists(track + "/.pit.txt.tmp-77-3"));
    EXPECT_TRUE(test::file_exists(track + "/race.txt"));
}

TEST(TarvikLpBackups, NothingIsRestoredWhatCannotBeKeptFirst) {
    SKIP_UNLESS_PROGRAMS_START();
    using F = dos::WriteFault;
    for (const F& fault : {F{.kind = F::WRITE, .ops = F::COPY}, F{.kind = F::CREATE, .ops = F::MAKE_DIRECTORY}}) {
        Game g;
        const std::string track = g.root / "tracks/AUSTRAL";
        const test::Tree before = test::game_files(g.root.path());
        dos::inject_write_failure(fault);
        const auto r = lp_test::run_tool({"restore", g.root.path(), "austral", "20261222-093015"});
        dos::inject_write_failure({});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err,
                  "tarvik-lp: " + dos::shown_path(track + "/RACE.LP") + ": cannot be backed up; nothing restored\n");
        const test::Tree after = test::game_files(g.root.path());
        EXPECT_TRUE(after == before) << test::tree_diff(before, after);
    }
}

// A file the restore cannot write is named with the system's reason, whose
// own '/' stays as it is where paths show '\\'; the set of what it would
// have replaced is kept.
TEST(TarvikLpBackups, AFileThatCannotBeWrittenIsNamedWithTheReason) {
    SKIP_UNLESS_PROGRAMS_START();
    Game g;
    const std::string race = g.root / "tracks/AUSTRAL/RACE.LP";
    const std::string before = test::read_file(race);
    dos::inject_write_failure({.kind = dos::WriteFault::SYNC, .error = EIO});
    const auto r = lp_test::run_tool({"restore", g.root.path(), "austral", "20261222-093015"});
    dos::inject_write_failure({});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("tarvik-lp: " + dos::shown_path(race) + ": cannot be written: " + dos::error_text(EIO) +
                         "; it is as it was\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(test::read_file(race), before);
}

// Only whole LP files and exports of a track's names, regular files, and as
// the set's list gives them, are restored; anything else is named and
// nothing at all is replaced.
TEST(TarvikLpBackups, RestoreRefusesWhatIsNotAsTheSetHadIt) {
    SKIP_UNLESS_PROGRAMS_START();
    const std::string SET = "20261222-093015";
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // besides a good race.lp
        bool listed;       // the set gets its list, made of the good files
        const char* link;  // a link in the set to a file outside, or nullptr
        std::string named; // the line's file in the set
        std::string why;
    } cases[] = {
        {"three bytes", {{"pit.lp", "abc"}}, false, nullptr, "pit.lp", "no whole LP file"},
        {"another record count", {{"pit.lp", lp_file(2).substr(0, 4 + 12 * 9)}}, false, nullptr, "pit.lp", "no whole LP file"},
        {"no export", {{"tarvik/race.txt", "not an export\r\n"}}, false, nullptr, "tarvik/race.txt", "no export"},
        {"no LP file's name", {{"notes.txt", "x"}}, false, nullptr, "notes.txt", "no LP file or export of a track"},
        {"a link", {}, false, "pit.lp", "pit.lp", "not a regular file"},
        {"changed since its list", {{"pit.lp", lp_file(2)}}, true, nullptr, "pit.lp", "not as the set's list says (size or CRC-32)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Game g;
        const std::string set = g.program + "/backups/austral/" + SET;
        if (c.listed) {
            g.set("austral/" + SET, {{"pit.lp", lp_file(7)}});
            backups::SetList list{"AUSTRAL", {}};
            for (const std::string& name : backups::files_of(set)) {
                const std::string bytes = test::read_file(set + "/" + name);
                list.files.push_back({name, bytes.size(), journal::crc32(bytes)});
            }
            test::write_file(set + "/files.lst", backups::list_text(list));
        }
        g.set("austral/" + SET, c.files);
        if (c.link) {
#ifdef _WIN32
            continue;  // no symbolic links there without a privilege (none under wine)
#endif
            test::write_file(g.root / "outside.lp", lp_file(9));
            std::filesystem::remove(set + "/" + c.link);
            std::filesystem::create_symlink(g.root / "outside.lp", set + "/" + c.link);
        }
        const test::Tree before = test::game_files(g.root.path());
        const auto r = lp(g.root.path(), "restore . austral " + SET);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("tarvik-lp: " + dos::shown_path("./tarvik/backups/austral/" + SET + "/" + c.named) + ": " +
                             c.why + "\n"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(SET + ": nothing restored\n"), std::string::npos) << r.err;
        const test::Tree after = test::game_files(g.root.path());
        EXPECT_TRUE(after == before) << test::tree_diff(before, after);
    }
}

#ifndef _WIN32  // case twins need a file system that tells case apart
TEST(TarvikLpBackups, RestoreRefusesATrackNameOfCaseTwins) {
    SKIP_UNLESS_PROGRAMS_START();
    Game g;
    test::make_dirs(g.root / "tracks/austral");
    test::write_file(g.root / "tracks/austral/race.lp", lp_file(8));
    const test::Tree before = test::game_files(g.root.path());
    const auto r = lp(g.root.path(), "restore . austral 20261222-093015");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tarvik-lp: austral: names several track directories (./tracks/AUSTRAL, ./tracks/austral); "
                     "nothing restored\n");
    EXPECT_TRUE(test::game_files(g.root.path()) == before);
}

#endif

// The first save that replaces a file keeps the whole track as it was; it is
// listed first and restored by its name.
TEST(TarvikLpBackups, TheOriginalSetIsListedFirstAndRestored) {
    SKIP_UNLESS_PROGRAMS_START();
    Game g;
    const std::string track = g.root / "tracks/monza";
    const std::string race = test::read_file(track + "/race.lp");
    // tarvik-lp import -o onto a track's file replaces it as a save does.
    test::write_file(g.root / "new.txt", txt_file(6));
    const auto import = lp(g.root.path(), "import new.txt -o tracks/monza/race.lp");
    ASSERT_EQ(import.status, 0) << import.err;
    ASSERT_EQ(lp(g.root.path(), "import new.txt -o elsewhere.lp").status, 0);
    EXPECT_EQ(test::read_file(track + "/race.lp"), test::read_file(g.root / "elsewhere.lp"));
    const std::string sets = g.program + "/backups/monza";
    EXPECT_EQ(test::read_file(sets + "/original/race.lp"), race);
    EXPECT_EQ(backups::files_of(sets + "/original").size(), 9u);  // every LP file of the track
    const auto listed = lp(g.root.path(), "backups . monza");
    EXPECT_EQ(listed.out.substr(0, 37), "original             monza  original ");

    const auto r = lp(g.root.path(), "restore . monza original");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::read_file(track + "/race.lp"), race);
    EXPECT_EQ(r.out.substr(0, 9 + track.size() - g.root.path().size() + 1), dos::shown_path("restored ./tracks/monza"));
}

// A set that a save cut off left as STAMP.part, holding the only copy of
// a file it replaced: every command that reads or writes the sets finishes
// it first, as the editor's next opening would, so it is listed and restored.
TEST(TarvikLpBackups, ASetCutOffIsFinishedBeforeTheSetsAreReadOrWritten) {
    SKIP_UNLESS_PROGRAMS_START();
    const std::string set = "20261223-101010";
    const struct {
        const char* what;
        std::string args;
        std::string out;  // a line of it
    } cases[] = {
        {"listed", "backups . austral", "2026-12-23 10:10:10  austral  " + set + "  RACE.LP\n"},
        {"restored by its name", "restore . austral " + set, dos::shown_path("restored ./tracks/AUSTRAL/RACE.LP\n")},
        {"before a new set is made", "import new.txt -o tracks/AUSTRAL/pit.lp", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Game g;
        const std::string sets = g.program + "/backups/austral", track = g.root / "tracks/AUSTRAL";
        test::write_file(g.root / "new.txt", txt_file(6));
        // The save replaced RACE.LP, and was cut off before it reached pit.lp.
        test::make_dirs(sets + "/" + set + ".part");
        test::write_file(sets + "/" + set + ".part/RACE.LP", lp_file(7));
        test::write_file(sets + "/" + set + ".part/pit.lp", test::read_file(track + "/pit.lp"));
        const auto r = lp(g.root.path(), c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_FALSE(test::file_exists(sets + "/" + set + ".part"));
        EXPECT_EQ(backups::files_of(sets + "/" + set), std::vector<std::string>{"RACE.LP"});
        ASSERT_TRUE(backups::list_of(sets + "/" + set).has_value());
        EXPECT_FALSE(test::file_exists(g.program + "/journal/austral.lock"));
        if (c.args.starts_with("restore")) {
            EXPECT_EQ(test::read_file(track + "/RACE.LP"), lp_file(7));
        }
    }
}

#ifndef _WIN32  // no symbolic links there without a privilege (none under wine)
// A track's file named by a way through a link (here a link to the track
// directory) is still the track's: replaced only with its old bytes kept.
TEST(TarvikLpBackups, ATrackFileReachedThroughALinkIsBackedUp) {
    SKIP_UNLESS_PROGRAMS_START();
    Game g;
    std::filesystem::create_directory_symlink(g.root / "tracks/monza", g.root / "monza-link");
    const std::string race = test::read_file(g.root / "tracks/monza/race.lp");
    test::write_file(g.root / "new.txt", txt_file(6));
    const auto r = lp(g.root.path(), "import new.txt -o monza-link/race.lp");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(test::read_file(g.root / "tracks/monza/race.lp"), race);
    EXPECT_EQ(test::read_file(g.program + "/backups/monza/original/race.lp"), race);
}
#endif

#ifndef _WIN32
// The editor that holds the lock is another process, started here by fork.
// A lock as an editor writes it.
void write_lock(const Game& g, unsigned long pid, const std::string& host) {
    test::make_dirs(g.program + "/journal");
    test::write_file(g.program + "/journal/austral.lock",
                     "tarvik lock\npid " + std::to_string(pid) + "\nstarted " +
                         dos::os::process_start_time(pid).value_or("1") + "\nhost " + host + "\nsince 20261222-053900\n");
}

// While an editor has the track open, a set under way may be its own save's:
// the listing leaves it alone and shows it not.
TEST(TarvikLpBackups, ASetUnderWayWhileAnEditorHasTheTrackIsLeftAlone) {
    SKIP_UNLESS_PROGRAMS_START();
    Game g;
    test::RunningProcess editor;
    write_lock(g, static_cast<unsigned long>(editor.pid), dos::os::host_name());
    const std::string part = g.program + "/backups/austral/20261223-101010.part";
    test::make_dirs(part);
    test::write_file(part + "/RACE.LP", lp_file(7));
    const auto before = test::snapshot(g.root.path());
    const auto r = lp(g.root.path(), "backups . austral");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("20261223-101010"), std::string::npos) << r.out;
    EXPECT_TRUE(test::snapshot(g.root.path()) == before);
}

// restore and import onto a track file refuse a track an editor has open;
// unlock removes a lock only where its editor does not run here.
TEST(TarvikLpLock, WritesRefusedWhileAnEditorHasTheTrackAndUnlockLeavesARunningOnesLock) {
    SKIP_UNLESS_PROGRAMS_START();
    Game g;
    test::RunningProcess editor;
    const unsigned long pid = static_cast<unsigned long>(editor.pid);
    write_lock(g, pid, dos::os::host_name());
    ASSERT_EQ(lp(g.root.path(), "export tracks/monza/race.lp -o ../monza.txt").status, 0);
    std::filesystem::create_directory_symlink(g.root / "tracks/AUSTRAL", g.root / "austral-link");
    const auto before = test::snapshot(g.root.path());
    const std::string refused = "tarvik-lp: austral: open in Tarvik " + std::to_string(pid) + " on " +
                                dos::os::host_name() +
                                " since 20261222-053900; nothing written (tarvik-lp unlock removes a lock left behind)\n";
    for (const char* args : {"restore . austral 20261222-093015", "import ../monza.txt -o tracks/AUSTRAL/RACE.LP",
                             "import ../monza.txt -o tracks/AUSTRAL/TARVIK/extra.lp",
                             "export tracks/monza/race.lp -o tracks/AUSTRAL/TARVIK/RACE.TXT",
                             "import ../monza.txt -o austral-link/RACE.LP"}) {
        SCOPED_TRACE(args);
        const auto r = lp(g.root.path(), args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, refused);
        EXPECT_TRUE(test::snapshot(g.root.path()) == before);
    }
    const auto kept = lp(g.root.path(), "unlock . austral");
    EXPECT_EQ(kept.status, 1);
    EXPECT_EQ(kept.err, "tarvik-lp: austral: open in Tarvik " + std::to_string(pid) + ", which runs here; not unlocked\n");

    // Another machine's lock, or one whose editor ended here, goes.
    editor.stop();
    for (const std::string& host : {dos::os::host_name(), std::string("elsewhere")}) {
        write_lock(g, pid, host);
        const auto r = lp(g.root.path(), "unlock . Austral");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "unlocked austral (Tarvik " + std::to_string(pid) + " on " + host + " since 20261222-053900)\n");
        EXPECT_FALSE(test::file_exists(g.program + "/journal/austral.lock"));
    }
    EXPECT_EQ(lp(g.root.path(), "unlock . austral").out, "austral is not locked\n");

    // Unlocked, the restore runs, holding the lock only while it writes.
    EXPECT_EQ(lp(g.root.path(), "restore . austral 20261222-093015").status, 0);
    EXPECT_EQ(lp(g.root.path(), "import ../monza.txt -o tracks/AUSTRAL/RACE.LP").status, 0);
    EXPECT_FALSE(test::file_exists(g.program + "/journal/austral.lock"));
}
#endif

}  // namespace

