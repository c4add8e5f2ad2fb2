// The backup sets: their names and order, the track's key, and whole
// sessions whose saves keep what they replace in the program directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/mtrx.h"
#include "files/backups.h"
#include "files/program_files.h"
#include "flow/flow_fixture.h"
#include "flow/tree_fixture.h"
#include "platform/dosfile.h"
#include "platform/host_dirs.h"
#include "platform/shown_path.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using F = dos::WriteFault;

constexpr int N = 20;
const std::string TRACK = "tracks/austral/";
// The console text of a run that has nothing to report. Lines about files saved without a backup
// follow it, so the tests append to a copy and compare the whole text.
const std::string FAREWELL = "\nSee you soon...\n\n\n";

// Injects a write fault for the length of a scope. The fault is kept outside this object, so the
// destructor puts a default one in its place; without that it would strike the next game a test
// builds or runs.
struct Fault {
    explicit Fault(const F& f) { dos::inject_write_failure(f); }
    ~Fault() { dos::inject_write_failure({}); }
};

TEST(Backups, TrackKeyIsTheLowerCasedNameOrNone) {
    // A null key means that the name must have none. The string with the NUL is built with an
    // explicit length of 4, since a plain literal would end before the NUL and test the valid name
    // "nul".
    const std::pair<std::string, const char*> cases[] = {
        {"austral", "austral"},   {"ATLANTA", "atlanta"},      {"Monza 2", "monza 2"},
        {".hidden", ".hidden"},   {"caf\xc3\xa9", "caf\xc3\xa9"}, {std::string(241, 'x'), nullptr},
        {"", nullptr},            {".", nullptr},              {"..", nullptr},
        {"a/b", nullptr},         {"a\\b", nullptr},           {"c:", nullptr},
        {"what?", nullptr},       {"tab\there", nullptr},      {std::string("nul\0", 4), nullptr},
        {"pipe|", nullptr},       {"star*", nullptr},          {"<>", nullptr},
    };
    for (const auto& [name, key] : cases) {
        const auto got = track_key(name);
        EXPECT_EQ(got.has_value(), key != nullptr) << name;
        if (got && key) {
            EXPECT_EQ(*got, key);
        }
    }
    // The longest name that still has a key: 240 characters pass, while the 241 in the table above
    // do not.
    EXPECT_EQ(track_key(std::string(240, 'X')), std::string(240, 'x'));
    // The key comes from the last part of the path, and a slash at the end does not make that part
    // empty.
    EXPECT_EQ(track_key_of("/games/ir2/tracks/AUSTRAL"), "austral");
    EXPECT_EQ(track_key_of("/games/ir2/tracks/AUSTRAL/"), "austral");
    EXPECT_EQ(track_key_of(""), std::nullopt);
    EXPECT_EQ(journal_path("/g/tarvik", "austral"), "/g/tarvik/journal/austral.jnl");
    EXPECT_EQ(backups_path("/g/tarvik", "austral"), "/g/tarvik/backups/austral");
}

TEST(Backups, SetNamesCountUpWithinASecondAndSortByTime) {
    // Deliberately out of order and mixed with names that are not sets: "notes", the suffixes -1
    // and -02, and a month 13. The suffix has to be compared as a number, because as text -10
    // would sort before -2.
    const std::vector<std::string> names = {"20261222-093015-10", "notes",          "20261222-093015-2",
                                            "20000101-000000",    "20261222-093015", "20261222-093015-1",
                                            "20261222-093015-02", "20261301-000000", "20261222-093016"};
    EXPECT_EQ(backups::sets_in_order(names),
              (std::vector<std::string>{"20000101-000000", "20261222-093015", "20261222-093015-2",
                                        "20261222-093015-10", "20261222-093016"}));
    // The new suffix is one above the highest in use, not the first free one: with -2 and -10
    // present it is -11, not -3. A name without a suffix counts as the first of its second, so the
    // next one is -2.
    EXPECT_EQ(backups::new_set_name("20261222-093015", names), "20261222-093015-11");
    EXPECT_EQ(backups::new_set_name("20261222-093016", names), "20261222-093016-2");
    EXPECT_EQ(backups::new_set_name("20261222-093017", names), "20261222-093017");
}

// An IndyCar Racing II game with Australia; each LP file holds a record
// beyond N, so a save changes every file, and old exports when asked.
struct Game : test::ChangingAustral {
    // A null prefix makes a game without old exports; otherwise the exports exist before the run
    // and a save can replace them.
    explicit Game(bool old_exports = false) : ChangingAustral(N, old_exports ? "old export " : nullptr) {}
    std::string sets() const { return program + "/backups/austral"; }
    // The track's files as they are now, by their place in a set.
    test::Tree files(bool lp, bool txt) const {
        // Slots run from 1 to 9. The LP files are read without a check, while an export is left
        // out when it does not exist. The keys carry the "tarvik/" prefix so that the tree
        // compares equal to one read by set().
        test::Tree t;
        for (int k = 1; k <= 9; ++k) {
            if (lp) t[filenames[k]] = test::read_file(root / (TRACK + filenames[k]));
            const std::string e = root / (TRACK + "tarvik/" + filenames2[k]);
            if (txt && test::file_exists(e)) t[std::string("tarvik/") + filenames2[k]] = test::read_file(e);
        }
        return t;
    }
    test::Tree set(const std::string& name) const {
        test::Tree t;
        for (const std::string& f : backups::files_of(sets() + "/" + name)) t[f] = test::read_file(sets() + "/" + name + "/" + f);
        return t;
    }
};

// Each choice at the end of a run saves different files: ENTER the LP files, TAB the exports,
// SPACE both. The set may hold only those that were there before and were replaced.
TEST(Backups, ASaveKeepsEveryFileItReplacesFirst) {
    const struct {
        const char* choice;
        bool old_exports;
        bool lp, txt;  // what the set holds
    } cases[] = {
        {"ENTER", false, true, false},
        {"TAB", true, false, true},
        {"SPACE", true, true, true},
        {"SPACE", false, true, false},  // new exports replace nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.choice) + (c.old_exports ? " with old exports" : ""));
        Game g(c.old_exports);
        // Read before the run, because the save overwrites these very files and the set must match
        // their former content.
        const test::Tree old = g.files(c.lp, c.txt);
        auto s = test::run_program(g.program, std::string("a ") + (c.old_exports ? "l " : "") + "ESC " + c.choice);
        EXPECT_EQ(s->exit_code, 0);
        EXPECT_EQ(s->host.console(), FAREWELL);
        // The name is the time of the script's clock, which stands at this moment unless a test
        // sets ScriptOptions::now.
        EXPECT_EQ(backups::sets_of(g.sets()), std::vector<std::string>{"20000101-000000"});
        EXPECT_EQ(g.set("20000101-000000"), old);
        // When exports are written, the last screen shows their column, at x 150 with an indented
        // text; after ENTER alone it shows that of the LP files at x 170. Slot k stands at y 110 +
        // 30 x (k - 1), so slot 9 is at 350.
        const bool txt_last = std::string(c.choice) != "ENTER";
        for (int k = 1; k <= 9; ++k)
            EXPECT_TRUE(test::shows(s->host.last_screen(), txt_last ? 150 : 170, 110 + 30 * (k - 1),
                                    txt_last ? "  OK." : "OK."));
    }
}

TEST(Backups, SavesInOneSecondGetSetsOfTheirOwn) {
    Game g;
    std::vector<test::Tree> before;
    for (int run = 0; run < 3; ++run) {
        before.push_back(g.files(true, false));
        // Gives every run a file to replace, as the first save leaves the others as a later one
        // would write them. The tree was read before this write, so its pit.lp entry is read again
        // below.
        test::write_file(g.root / (TRACK + "pit.lp"), "pit.lp before run " + std::to_string(run));
        before.back()["pit.lp"] = test::read_file(g.root / (TRACK + "pit.lp"));
        EXPECT_EQ(test::run_program(g.program, "a ESC ENTER")->exit_code, 0);
    }
    const std::vector<std::string> names = {"20000101-000000", "20000101-000000-2", "20000101-000000-3"};
    ASSERT_EQ(backups::sets_of(g.sets()), names);
    // The first save replaced every file; the later ones only pit.lp, the
    // others already held what they would write.
    EXPECT_EQ(g.set(names[0]), before[0]);
    for (int run = 1; run < 3; ++run)
        EXPECT_EQ(g.set(names[run]), (test::Tree{{"pit.lp", before[run]["pit.lp"]}})) << names[run];
}

TEST(Backups, TheTwentyNewestSetsAreKept) {
    Game g;
    std::vector<std::string> old;
    // Days 10 to 30 make 21 sets, and the one added next makes 22. The save adds another, 23 in
    // all, so three must go to leave 20.
    for (int k = 0; k < 21; ++k) old.push_back("202612" + std::to_string(10 + k) + "-120000");
    old.push_back("20261231-120000-2");
    for (const std::string& name : old) {
        test::make_dirs(g.sets() + "/" + name + "/tarvik");
        test::write_file(g.sets() + "/" + name + "/tarvik/race.txt", name);
    }
    // This directory does not have a set's name, so it must neither count towards the limit nor be
    // removed with the old sets.
    test::make_dirs(g.sets() + "/notes");
    test::write_file(g.sets() + "/notes/read.me", "not a set");

    dos::ScriptOptions late;
    // The same second as the newest old set, which already has the suffix -2.
    late.now = *dos::parse_calendar_stamp("20261231-120000");
    EXPECT_EQ(test::run_program(g.program, "a ESC ENTER", late)->exit_code, 0);
    // The new set is -3 of its second; the three oldest go.
    std::vector<std::string> kept(old.begin() + 3, old.end());
    kept.push_back("20261231-120000-3");
    EXPECT_EQ(backups::sets_of(g.sets()), kept);
    EXPECT_EQ(backups::sets_of(g.sets()).size(), backups::KEPT);
    EXPECT_FALSE(fs::exists(g.sets() + "/" + old[0]));
    EXPECT_TRUE(test::file_exists(g.sets() + "/notes/read.me"));

    // A clock gone back: the new set is the oldest by its name, yet kept.
    test::write_file(g.root / (TRACK + "pit.lp"), "changed since");
    // Without options the clock is back at its default in 2000. Removing strictly the oldest name
    // would delete the set just made, so another has to go: the size stays at the limit and the
    // new set stands in front.
    EXPECT_EQ(test::run_program(g.program, "a ESC ENTER")->exit_code, 0);
    const auto sets = backups::sets_of(g.sets());
    EXPECT_EQ(sets.size(), backups::KEPT);
    EXPECT_EQ(sets.front(), "20000101-000000");
    EXPECT_EQ(g.set("20000101-000000"), (test::Tree{{"pit.lp", "changed since"}}));
}

// The '?' leaves the track without a key, and so without a place for journal or backups. The track
// must still open and save; the user learns of it from the notice in the editor, from each file's
// line on the save screen and from the console.
TEST(Backups, ATrackNameUnfitForAPathGetsNoBackupsAndANotice) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows allows no '?' in a directory's name, so no such track can be on its disk";
#endif
    test::TempDir root;
    const std::string program = test::make_game(root.path(), 0);
    test::TrackLayout layout;
    layout.trkid = "what?";
    layout.N = N;
    test::make_track(root.path(), layout);
    // A record beyond N in each file: the save replaces them all.
    for (int k = 1; k <= 9; ++k)
        test::write_file(root / ("tracks/what?/" + std::string(filenames[k])),
                         test::read_file(root / ("tracks/what?/" + std::string(filenames[k]))) + std::string(12, '\1'));
    // The typed entry of the track menu; the editor's first pass; a save.
    auto s = test::run_program(program, "q \"what?\" ENTER SHOT ESC ENTER");
    EXPECT_EQ(s->exit_code, 0);
    ASSERT_EQ(s->host.shots().size(), 1u);
    EXPECT_TRUE(test::shows(s->host.shots()[0], 150, 469, "Track name unfit for a file name: no journal, no backups.",
                            dos::WHITE));
    // One line per file in slot order, since the whole console text is compared.
    std::string farewell = FAREWELL;
    for (int k = 1; k <= 9; ++k) {
        EXPECT_TRUE(test::shows(s->host.last_screen(), 170, 110 + 30 * (k - 1), "OK, no backup.")) << k;
        farewell += "Saved without a backup: " + (root / "tracks/what?/") + filenames[k] + "\n";
    }
    EXPECT_EQ(s->host.console(), farewell);
    // Not even an empty backups directory may be left behind.
    EXPECT_FALSE(fs::exists(program + "/backups"));
}

TEST(Backups, OpeningATrackRemovesTheTemporariesOfCutOffSaves) {
    Game g(true);
    // Names with a leading dot and two numbers after .tmp, in each place a save writes to: the
    // track, its tarvik directory, a set and the set's tarvik directory.
    const std::vector<std::string> ours = {
        g.root / (TRACK + ".race.lp.tmp-41-1"), g.root / (TRACK + "tarvik/.pit.txt.tmp-41-9"),
        g.sets() + "/20000101-000000/.race.lp.tmp-41-3", g.sets() + "/20000101-000000/tarvik/.race.txt.tmp-41-4"};
    // Each of these misses one condition: the second number, the leading dot, or a directory that
    // belongs to this track. They must survive, as they may be someone else's files.
    const std::vector<std::string> others = {g.root / (TRACK + ".race.lp.tmp-41"), g.root / (TRACK + "race.lp.tmp-41-1"),
                                             g.root / "tracks/.race.lp.tmp-41-1", g.program + "/.race.lp.tmp-41-1"};
    test::make_dirs(g.sets() + "/20000101-000000/tarvik");
    for (const auto& group : {ours, others})
        for (const std::string& path : group) test::write_file(path, "x");
    // The script ends with ESC instead of a save choice, so the removal has to come from opening
    // the track.
    EXPECT_EQ(test::run_program(g.program, "a l ESC ESC")->exit_code, 0);
    for (const std::string& path : ours) EXPECT_FALSE(test::file_exists(path)) << path;
    for (const std::string& path : others) EXPECT_TRUE(test::file_exists(path)) << path;
}

TEST(Backups, ABackupThatFailsDoesNotStopTheSave) {
    // The faults are limited to one kind of operation, so the writes of the save itself go
    // through. skip lets that many operations pass before the fault sets in and stays: with 7
    // flushes passed, slots 1 to 7 have their copies and 8 and 9 go without.
    const struct {
        const char* what;
        F fault;
        std::vector<int> unbacked;  // slots saved without a backup
    } cases[] = {
        {"no set directory", {.kind = F::CREATE, .ops = F::MAKE_DIRECTORY}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"disk full in every copy", {.kind = F::WRITE, .bytes = 10, .ops = F::COPY}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"a failing flush from the eighth", {.kind = F::SYNC, .skip = 7, .ops = F::COPY}, {8, 9}},
        {"race.lp cannot be copied", {.kind = F::CREATE, .skip = 8, .ops = F::COPY}, {9}},
        {"a failing rename of the third", {.kind = F::RENAME, .skip = 2, .ops = F::COPY}, {3, 4, 5, 6, 7, 8, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Game g;
        // The track's original set is there already: the faults strike the save's own copies.
        test::make_dirs(g.sets() + "/original");
        // Declared outside the block so that the session can be examined after the fault has been
        // lifted.
        std::unique_ptr<test::Session> s;
        {
            Fault fault(c.fault);
            s = test::run_program(g.program, "a ESC ENTER");
        }
        EXPECT_EQ(s->exit_code, 0);
        std::string farewell = FAREWELL;
        for (int k = 1; k <= 9; ++k) {
            const bool unbacked = std::find(c.unbacked.begin(), c.unbacked.end(), k) != c.unbacked.end();
            EXPECT_TRUE(test::shows(s->host.last_screen(), 170, 110 + 30 * (k - 1), unbacked ? "OK, no backup." : "OK."))
                << k;
            // The new content must be complete in every slot, whether or not its backup succeeded.
            EXPECT_EQ(test::read_file(g.root / (TRACK + filenames[k])), test::saved_lp(k, N)) << k;
            if (unbacked) farewell += "Saved without a backup: " + dos::shown_path(g.root / (TRACK + filenames[k])) + "\n";
        }
        EXPECT_EQ(s->host.console(), farewell);
        // No copy half made, no temporary.
        for (const std::string& set : backups::sets_of(g.sets())) {
            const auto names = dos::list_host_directory(g.sets() + "/" + set);
            // What was replaced had one record of 12 bytes beyond N, so a complete copy is 12
            // bytes longer than a saved file. A copy cut off after 10 bytes would fail here.
            for (const std::string& name : names.value())
                EXPECT_EQ(test::read_file(g.sets() + "/" + set + "/" + name).size(), test::saved_lp(1, N).size() + 12)
                    << name;
        }
    }

    // A file where the backups go.
    Game g;
    // A plain file of this name keeps the directory from being made. The first save creates
    // exports where none were, so it needs no backup and reports none missing.
    test::write_file(g.program + "/backups", "in the way");
    auto s = test::run_program(g.program, "a ESC TAB");
    EXPECT_EQ(s->exit_code, 0);
    for (int k = 1; k <= 9; ++k) EXPECT_TRUE(test::shows(s->host.last_screen(), 150, 110 + 30 * (k - 1), "  OK."));
    EXPECT_EQ(s->host.console(), FAREWELL);  // new exports: nothing was to be kept
    // Now there are exports to replace, so the same choice does need a backup and must report that
    // it has none.
    for (int k = 1; k <= 9; ++k) test::write_file(g.root / (TRACK + "tarvik/" + filenames2[k]), "another export");
    // The shot is taken in the editor before leaving, as the notice belongs to that screen and not
    // to the save screen checked below.
    s = test::run_program(g.program, "a l SHOT ESC TAB");
    ASSERT_EQ(s->host.shots().size(), 1u);
    EXPECT_TRUE(test::shows(s->host.shots()[0], 150, 469, BACKUPS_IN_THE_WAY, dos::WHITE));
    for (int k = 1; k <= 9; ++k)
        EXPECT_TRUE(test::shows(s->host.last_screen(), 150, 110 + 30 * (k - 1), "  OK, no backup."));
    EXPECT_EQ(s->host.console().substr(0, FAREWELL.size()), FAREWELL);
    EXPECT_NE(s->host.console().find("Saved without a backup: " + dos::shown_path(g.root / (TRACK + "tarvik/race.txt")) + "\n"),
              std::string::npos);
}

}  // namespace
