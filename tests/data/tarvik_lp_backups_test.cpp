// tarvik-lp backups and restore on a real game directory: the sets listed,
// a set copied back onto the files of the track whatever their case, what it
// replaces kept first, and nothing replaced when that cannot be done.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/mtrx.h"
#include "flow/backups.h"
#include "flow/tree_fixture.h"
#include "platform/dosfile.h"
#include "platform/os_files.h"
#include "platform/processes.h"
#include "support/process_fixture.h"
#include "support/test_support.h"
#include "data/lp_tool_fixture.h"
#include "tarvik_lp/tool.h"

namespace {

using lp_test::lp;

// An IndyCar Racing II game: Australia as RACE.LP and friends in upper
// case with an export directory, Monza in lower case without one, and
// backup sets of both.
struct Game {
    test::TempDir root;
    std::string program;
    Game() {
        // The returned path is the game's program directory. Backup sets and locks are placed
        // below it, under backups and journal.
        program = test::make_game(root.path(), 0);
        test::TrackLayout austral;
        austral.trkid = "austral";
        test::make_track(root.path(), austral);
        test::TrackLayout monza;
        monza.trkid = "monza";
        test::make_track(root.path(), monza);
        // The directory on disk is now AUSTRAL while its backup sets stay under austral, so a
        // command finds both only if it matches names without regard to case.
        std::filesystem::rename(root / "tracks/austral", root / "tracks/AUSTRAL");
        std::filesystem::rename(root / "tracks/AUSTRAL/race.lp", root / "tracks/AUSTRAL/RACE.LP");
        // Gives AUSTRAL an export for a restore to replace. Monza gets no such directory, which
        // makes its set the case where restore has to create one.
        test::make_dirs(root / "tracks/AUSTRAL/TARVIK");
        test::write_file(root / "tracks/AUSTRAL/TARVIK/RACE.TXT", "the export now");
        set("austral/20261222-093015", {{"race.lp", "race.lp then"}, {"tarvik/race.txt", "race.txt then"}});
        set("austral/20261222-093015-2", {{"pit.lp", "pit.lp later"}});
        set("monza/20261201-080000", {{"race.lp", "monza's race.lp then"}, {"tarvik/race.txt", "monza's export"}});
    }
    // Writes a backup set by hand, with at as track and set name. It uses the file names as given,
    // so lower case names in a set can meet upper case ones in the track.
    void set(const std::string& at, const std::vector<std::pair<std::string, std::string>>& files) const {
        for (const auto& [name, bytes] : files) {
            // Makes the set's tarvik directory even if no file goes into it. The set with just
            // pit.lp therefore also shows that an empty directory adds nothing to the listing.
            test::make_dirs(program + "/backups/" + at + "/tarvik");
            test::write_file(program + "/backups/" + at + "/" + name, bytes);
        }
    }
};

TEST(TarvikLpBackups, ListsTheSetsOfATrackOrOfAll) {
    SKIP_UNLESS_PROGRAMS_START();
    Game g;
    // Both sets show the same time because the suffix -2 is no part of it. It stays in the name,
    // which is what restore takes.
    const std::string austral =
        "2026-12-22 09:30:15  austral  20261222-093015  race.lp tarvik/race.txt\n"
        "2026-12-22 09:30:15  austral  20261222-093015-2  pit.lp\n";
    // Monza's set is older than both of austral's yet is expected after them, so the full listing
    // goes by track first and not by time.
    const std::string monza = "2026-12-01 08:00:00  monza  20261201-080000  race.lp tarvik/race.txt\n";
    const struct {
        std::string args;
        // 0 is also the status for a track without sets, which is a note on the error stream and
        // no failure. 1 means a directory was missing, 2 that the arguments were wrong.
        int status;
        std::string out, err;
    } cases[] = {
        {"backups .", 0, austral + monza, ""},
        {"backups . AUSTRAL", 0, austral, ""},
        {"backups . pit", 0, "", "tarvik-lp: no backup sets in ./tarvik/backups of pit\n"},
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
        // The table leaves the text empty for wrong arguments, so there the test asks merely that
        // something is said.
        if (c.status != 2) EXPECT_EQ(r.err, c.err) << c.args;
        else EXPECT_NE(r.err, "") << c.args;
    }
}

TEST(TarvikLpBackups, RestoreCopiesASetBackAndKeepsWhatItReplaces) {
    SKIP_UNLESS_PROGRAMS_START();
    Game g;
    const std::string track = g.root / "tracks/AUSTRAL";
    // Read before the restore overwrites it, to compare with the copy that must turn up in the new
    // backup set.
    const std::string race_before = test::read_file(track + "/RACE.LP");
    // A temporary named after a file the restore writes has to go. The one for pit.lp has to stay,
    // since this set does not hold that file.
    test::write_file(track + "/.RACE.LP.tmp-999-1", "left by a save cut off");
    test::write_file(track + "/.pit.lp.tmp-999-2", "another file's");

    const auto r = lp(g.root.path(), "restore . Austral 20261222-093015");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(test::read_file(track + "/RACE.LP"), "race.lp then");
    EXPECT_EQ(test::read_file(track + "/TARVIK/RACE.TXT"), "race.txt then");
    // On a file system that tells case apart, writing under the set's own spelling would leave a
    // second file race.lp beside RACE.LP.
    EXPECT_FALSE(test::file_exists(track + "/race.lp"));
    EXPECT_FALSE(test::file_exists(track + "/.RACE.LP.tmp-999-1"));
    EXPECT_TRUE(test::file_exists(track + "/.pit.lp.tmp-999-2"));

    // The replaced files are in a new set, under their names on disk.
    auto sets = backups::sets_of(g.program + "/backups/austral");
    // Takes out the two sets the fixture made, whose names are 15 and 17 characters long. What is
    // left must be the one set the restore made for the files it replaced, whose name depends on
    // the clock and cannot be written here.
    std::erase_if(sets, [](const std::string& s) { return s.rfind("20261222-093015", 0) == 0 && s.size() <= 17; });
    ASSERT_EQ(sets.size(), 1u);
    const std::string kept = g.program + "/backups/austral/" + sets.back();
    // The file names keep their case on disk, but the export directory is stored as tarvik even
    // though the track calls it TARVIK.
    EXPECT_EQ(backups::files_of(kept), (std::vector<std::string>{"RACE.LP", "tarvik/RACE.TXT"}));
    EXPECT_EQ(test::read_file(kept + "/RACE.LP"), race_before);
    EXPECT_EQ(test::read_file(kept + "/tarvik/RACE.TXT"), "the export now");
    EXPECT_EQ(r.out, "restored ./tracks/AUSTRAL/RACE.LP\nrestored ./tracks/AUSTRAL/TARVIK/RACE.TXT\n"
                     "the files it replaced are in ./tarvik/backups/austral/" + sets.back() + "\n");

    // An export directory that is not there is made.
    const auto m = lp(g.root.path(), "restore . monza 20261201-080000");
    EXPECT_EQ(m.status, 0) << m.err;
    EXPECT_EQ(test::read_file(g.root / "tracks/monza/tarvik/race.txt"), "monza's export");
    EXPECT_EQ(test::read_file(g.root / "tracks/monza/race.lp"), "monza's race.lp then");
}

TEST(TarvikLpBackups, TheOldestOfTwentySetsCanBeRestored) {
    SKIP_UNLESS_PROGRAMS_START();
    Game g;
    // The 17 sets from 10 to 26 December, the two of the fixture and the one added next make 20,
    // the number of sets kept.
    for (int k = 10; k < 27; ++k) g.set("austral/202612" + std::to_string(k) + "-120000", {{"pit.lp", "pit"}});
    g.set("austral/20261201-000000", {{"race.lp", "the oldest race.lp"}});
    ASSERT_EQ(backups::sets_of(g.program + "/backups/austral").size(), backups::KEPT);
    // Storing the replaced RACE.LP as a new set would make 21, so one set has to be dropped during
    // this command. The oldest set is the one being restored, and its bytes must still reach the
    // track.
    const auto r = lp(g.root.path(), "restore . austral 20261201-000000");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::read_file(g.root / "tracks/AUSTRAL/RACE.LP"), "the oldest race.lp");
    EXPECT_EQ(backups::sets_of(g.program + "/backups/austral").size(), backups::KEPT);
}

TEST(TarvikLpBackups, RestoreRefusals) {
    SKIP_UNLESS_PROGRAMS_START();
    Game g;
    // Compared after all the refusals, so that none of them may leave a changed file, a new backup
    // set or a lock behind.
    const test::Tree before = test::snapshot(g.root.path());
    const struct {
        // The set name 20261222-093014 is one second off an existing set: restore wants the exact
        // name and does not take the nearest. A track name with a path in it is turned down as a
        // wrong argument, before any lookup.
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
        // For wrong arguments the table holds no text, so their message is not compared.
        if (c.status == 1) {
            EXPECT_EQ(r.err, c.err) << c.args;
        }
        EXPECT_EQ(r.out, "") << c.args;
    }
    EXPECT_TRUE(test::snapshot(g.root.path()) == before);
}

TEST(TarvikLpBackups, AFileWrittenTakesTheTemporariesLeftBesideItAway) {
    SKIP_UNLESS_PROGRAMS_START();
    Game g;
    const std::string track = g.root / "tracks/monza";
    // Two leftovers of race.txt with different numbers, to show that the target's name decides and
    // not the number, and one of pit.txt that must survive.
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
    // Two ways for the backup to fail before anything is replaced: the copy cannot be written, or
    // its directory cannot be made. Both must end in the same message and an untouched game.
    for (const F& fault : {F{.kind = F::WRITE, .ops = F::COPY}, F{.kind = F::CREATE, .ops = F::MAKE_DIRECTORY}}) {
        Game g;
        const std::string track = g.root / "tracks/AUSTRAL";
        const test::Tree before = test::game_files(g.root.path());
        // argv points into these strings, so the vector must neither grow nor go away before the
        // call returns.
        std::vector<std::string> args = {"tarvik-lp", "restore", g.root.path(), "austral", "20261222-093015"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        testing::internal::CaptureStderr();
        // The fault is set in this process, which is why the tool is called as a function here and
        // not started as a program like elsewhere.
        dos::inject_write_failure(fault);
        const int status = lp_tool::tarvik_lp(static_cast<int>(args.size()), argv.data());
        // Cleared straight after the call, so that the reads below and the next round's new game
        // do not run into the fault.
        dos::inject_write_failure({});
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1);
        EXPECT_EQ(err, "tarvik-lp: " + track + "/RACE.LP: cannot be backed up; nothing restored\n");
        const test::Tree after = test::game_files(g.root.path());
        EXPECT_TRUE(after == before) << test::tree_diff(before, after);
    }
}

// A lock as an editor writes it.
void write_lock(const Game& g, unsigned long pid, const std::string& host) {
    // Stores the start time of the running process with its number, or 1 if no such process is
    // found, as happens once the editor has been stopped.
    test::make_dirs(g.program + "/journal");
    test::write_file(g.program + "/journal/austral.lock",
                     "tarvik lock\npid " + std::to_string(pid) + "\nstarted " +
                         dos::os::process_start_time(pid).value_or("1") + "\nhost " + host + "\nsince 20261222-053900\n");
}

// restore and import onto a track file refuse a track an editor has open;
// unlock removes a lock only where its editor does not run here.
TEST(TarvikLpLock, WritesRefusedWhileAnEditorHasTheTrackAndUnlockLeavesARunningOnesLock) {
    SKIP_UNLESS_PROGRAMS_START();
    Game g;
    test::RunningProcess editor;
    const unsigned long pid = static_cast<unsigned long>(editor.pid);
    write_lock(g, pid, dos::os::host_name());
    // Makes the text that the imports below read. It is written outside the game directory, so it
    // is not part of the snapshots compared.
    ASSERT_EQ(lp(g.root.path(), "export tracks/monza/race.lp -o ../monza.txt").status, 0);
    // Taken with the lock in place, so equality afterwards also shows that a refused command left
    // the lock as it was.
    const auto before = test::snapshot(g.root.path());
    const std::string refused = "tarvik-lp: austral: open in Tarvik " + std::to_string(pid) + " on " +
                                dos::os::host_name() +
                                " since 20261222-053900; nothing written (tarvik-lp unlock removes a lock left behind)\n";
    // One command for each way onto the track: a restore, an import over a track file, an import
    // to a new file in the export directory, and an export over an existing one.
    for (const char* args : {"restore . austral 20261222-093015", "import ../monza.txt -o tracks/AUSTRAL/RACE.LP",
                             "import ../monza.txt -o tracks/AUSTRAL/TARVIK/extra.lp",
                             "export tracks/monza/race.lp -o tracks/AUSTRAL/TARVIK/RACE.TXT"}) {
        SCOPED_TRACE(args);
        const auto r = lp(g.root.path(), args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, refused);
        EXPECT_TRUE(test::snapshot(g.root.path()) == before);
    }
    // Naming the track is not enough to remove the lock: its process number belongs to a process
    // still running on this host.
    const auto kept = lp(g.root.path(), "unlock . austral");
    EXPECT_EQ(kept.status, 1);
    EXPECT_EQ(kept.err, "tarvik-lp: austral: open in Tarvik " + std::to_string(pid) + ", which runs here; not unlocked\n");

    // Another machine's lock, or one whose editor ended here, goes.
    editor.stop();
    // With the process stopped, the lock of this host is stale. The one from elsewhere carries a
    // process number that says nothing on this machine, so it is removed as well.
    for (const std::string& host : {dos::os::host_name(), std::string("elsewhere")}) {
        // Written anew in each round, because the unlock of the round before has deleted it.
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
    // Checked after a restore and an import have both succeeded, so neither may leave its own lock
    // behind to block the next command.
    EXPECT_FALSE(test::file_exists(g.program + "/journal/austral.lock"));
}

}  // namespace
