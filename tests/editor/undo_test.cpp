// Undo and redo of the editor's changes, through the command loop on real
// tables and the script host.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "edit_fixture.h"
#include "random_keys.h"
#include "editor/change_history.h"
#include "editor/command_loop.h"
#include "editor/editor_fixture.h"
#include "editor/session_journal.h"

using namespace edit_test;

namespace {

// The command loop on the keys until they run out; the tones it made.
std::vector<dos::ScriptHost::Tone> loop(Bench& b, const std::string& keys) {
    test::Screen screen(keys);
    EXPECT_EQ(test::until_keys_end([&] { command_loop(b.ed); }), 3) << keys;
    return screen.host().tones();
}

// The file tables alone (the snapshot's last entry is the clipboard).
std::vector<MTRX> tables(const Bench& b) {
    auto s = b.snapshot();
    s.pop_back();
    return s;
}

// Empty when the tables hold these, else the first value that differs.
std::string difference(const Bench& b, const std::vector<MTRX>& expected) {
    const auto now = tables(b);
    for (std::size_t s = 0; s < now.size(); ++s)
        for (int r = 0; r < RECORDS; ++r)
            for (int f = 0; f < 3; ++f)
                if (now[s][r][f] != expected[s][r][f])
                    return "slot " + std::to_string(s) + " record " + std::to_string(r + 1) + " field " +
                           std::to_string(f) + ": " + std::to_string(now[s][r][f]) + ", expected " +
                           std::to_string(expected[s][r][f]);
    return "";
}

struct KindCase {
    const char* keys;  // one change, from slot 9 (race.lp), record 1
    int slot, X;       // where undo and redo put the editor
    const char* what;  // the change as the news names it
};

TEST(Undo, EachKindOfChangeIsTakenBackAndMadeAgainWhole) {
    const KindCase cases[] = {
        {"RIGHT*19 s 1 5 0 ENTER", 9, 20, "speed value 20, race.lp"},
        // An AutoStep chain, from its first stored value until ESC ends it.
        {"RIGHT*19 TAB s 1 ENTER 2 ENTER 3 ENTER ESC TAB TAB", 9, 20, "speed values 20-22, race.lp"},
        {"RIGHT*19 TAB TAB p 7 ENTER 8 ENTER ESC TAB", 9, 20, "position values 20-19, race.lp"},
        {"RIGHT*19 ALT-S UP UP RIGHT UP ENTER", 9, 20, "speed adjust 20, race.lp"},
        // The last record of an adjusted chain is put back by its ESC.
        {"F3 RIGHT*19 TAB ALT-C UP ENTER UP UP ENTER DOWN ESC TAB TAB", 3, 20, "coriolis adjust 20-21, minpanic.lp"},
        {"RIGHT*19 INS s RIGHT*5 INS F1 RIGHT*30 ENTER", 1, 55, "speed copy 55-60, maxpanic.lp"},
        // A copy that runs past the last record goes on from the first.
        {"RIGHT*19 INS p RIGHT*9 INS F6 LEFT*34 ENTER", 6, 195, "position copy 195-4, pass1.lp"},
        {"RIGHT*19 DEL s RIGHT*61 DEL 1 2 0 ENTER", 9, 20, "speed fill 20-81, race.lp"},
        {"F2 RIGHT*99 DEL c RIGHT*100 DEL 0 . 5 i ENTER", 2, 100, "coriolis fill 100-200, maxrace.lp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Bench b;
        const auto loaded = tables(b);
        loop(b, c.keys);
        const auto changed = tables(b);
        ASSERT_NE(difference(b, loaded), "");
        // Elsewhere before each undo and redo: they go to the change.
        const auto undo_tones = loop(b, "F8 RIGHT*7 CTRL-Z");
        EXPECT_EQ(difference(b, loaded), "");
        EXPECT_EQ(b.ed.slot, c.slot);
        EXPECT_EQ(b.ed.cursor, c.X);
        EXPECT_EQ(b.ed.message, std::string("Undone: ") + c.what + ". No more.");
        const auto redo_tones = loop(b, "F8 RIGHT*7 CTRL-Y");
        EXPECT_EQ(difference(b, changed), "");
        EXPECT_EQ(b.ed.slot, c.slot);
        EXPECT_EQ(b.ed.cursor, c.X);
        EXPECT_EQ(b.ed.message, std::string("Redone: ") + c.what + ". No more.");
        EXPECT_TRUE(undo_tones.empty());
        EXPECT_TRUE(redo_tones.empty());
    }
}

TEST(Undo, CountsTheChangesLeftEachWay) {
    Bench b;
    loop(b, "s 1 ENTER RIGHT c 2 ENTER RIGHT p 3 ENTER CTRL-Z");
    EXPECT_EQ(b.ed.message, "Undone: position value 3, race.lp. 2 more.");
    loop(b, "CTRL-Z");
    EXPECT_EQ(b.ed.message, "Undone: coriolis value 2, race.lp. 1 more.");
    loop(b, "CTRL-Y");
    EXPECT_EQ(b.ed.message, "Redone: coriolis value 2, race.lp. 1 more.");
}

TEST(Undo, NothingToTakeBackOrMakeAgainIsSignalTwoAndNothingElse) {
    const struct {
        const char* before;
        const char* key;
    } cases[] = {
        {"", "CTRL-Z"},
        {"", "CTRL-Y"},
        {"s 1 ENTER", "CTRL-Y"},
        {"s 1 ENTER CTRL-Z", "CTRL-Z"},
        // A new change after an undo drops what could have been redone.
        {"s 1 ENTER CTRL-Z RIGHT s 2 ENTER", "CTRL-Y"},
        {"s 1 ENTER CTRL-Z RIGHT DEL s RIGHT*3 DEL 5 ENTER", "CTRL-Y"},
        // Steps that an ESC puts back changed nothing.
        {"ALT-S UP UP ESC", "CTRL-Z"},
        {"ALT-S UP DOWN ENTER", "CTRL-Z"},
        {"TAB s ESC TAB TAB", "CTRL-Z"},
        {"INS s INS F1 ESC", "CTRL-Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " | " + c.key);
        Bench b;
        loop(b, std::string(c.before) + " RIGHT*5 F4");
        const auto before = tables(b);
        const int X = b.ed.cursor;
        const auto tones = loop(b, c.key);
        EXPECT_EQ(test::count_signals(tones, 2), 1);
        EXPECT_EQ(tones.size(), 21u);  // the signal's 20 steps and its silence
        EXPECT_EQ(difference(b, before), "");
        EXPECT_EQ(b.ed.slot, 4);
        EXPECT_EQ(b.ed.cursor, X);
        EXPECT_EQ(b.ed.message, "");
    }
}

TEST(Undo, InsideAnEditTheKeysKeepTheirMeaning) {
    // Each refuses Ctrl-Z and Ctrl-Y as any key without a meaning there.
    for (const char* keys : {"s CTRL-Z CTRL-Y ESC", "ALT-P CTRL-Z CTRL-Y ESC", "INS CTRL-Z CTRL-Y ESC",
                             "DEL s CTRL-Z CTRL-Y ESC", "DEL s DEL CTRL-Z CTRL-Y ESC"}) {
        SCOPED_TRACE(keys);
        Bench b;
        loop(b, "s 1 ENTER");
        const auto tones = loop(b, keys);
        EXPECT_EQ(test::count_signals(tones, 1), 2);
        EXPECT_EQ(test::count_signals(tones, 2), 0);
        EXPECT_EQ(b.ed.history.done.size(), 1u);
    }
}

TEST(Undo, UndoingAllGivesTheLoadedTablesAndRedoingAllTheFinalOnes) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const std::string keys = random_changes(seed, 40);
        SCOPED_TRACE(keys);
        Bench b;
        const auto loaded = tables(b);
        loop(b, keys);
        const auto final_tables = tables(b);
        const std::size_t changes = b.ed.history.done.size();
        ASSERT_GE(changes, 5u);  // keys that leave something to undo

        const auto undo_tones = loop(b, "CTRL-Z*" + std::to_string(changes + 1));
        EXPECT_EQ(test::count_signals(undo_tones, 2), 1);  // only past the first change
        EXPECT_EQ(difference(b, loaded), "");
        // As many redos as undos: the changes undone at the end of the keys
        // stay undone.
        const auto redo_tones = loop(b, "CTRL-Y*" + std::to_string(changes));
        EXPECT_EQ(test::count_signals(redo_tones, 2), 0);
        EXPECT_EQ(difference(b, final_tables), "");
    }
}

TEST(ChangeHistory, PastItsMemoryTheOldestChangesGoFirst) {
    test::EditorTables t(RECORDS);
    ChangeHistory& h = t.ed.history;
    const std::vector<std::int32_t> ones(RECORDS, 1), twos(RECORDS, 2), threes(RECORDS, 3);
    record_write(h, t.m, RECORDS, ChangeKind::fill, 9, SPEED, 1, ones);
    end_change(h);
    h.cap = h.bytes * 5 / 2;  // room for two fills of the whole lap
    for (const auto* values : {&twos, &threes}) {
        record_write(h, t.m, RECORDS, ChangeKind::fill, 9, SPEED, 1, *values);
        end_change(h);
    }
    EXPECT_LE(h.bytes, h.cap);
    ASSERT_NE(undo_change(h, t.m), nullptr);
    ASSERT_NE(undo_change(h, t.m), nullptr);
    EXPECT_EQ(undo_change(h, t.m), nullptr);
    for (int r = 0; r < RECORDS; ++r) ASSERT_EQ((*t.m[9])[r][SPEED], 1) << r;
}

}  // namespace

namespace {

using journal::Kind;

journal::Entry entry(std::uint32_t group, Kind kind, int slot, int first, std::vector<std::int32_t> from,
                     std::vector<std::int32_t> to) {
    return {group, kind, slot, first, SPEED, std::move(from), std::move(to)};
}

// A journal's changes counted as the history counted them, and a journal
// that does not fit the tables refused.
TEST(ChangesInJournal, CountsAsTheHistoryDidAndRefusesWritesOffTheTables) {
    const struct {
        const char* what;
        std::vector<journal::Entry> entries;
        std::optional<std::size_t> changes;
    } cases[] = {
        {"none", {}, 0},
        {"two changes, the second undone, redone, undone again",
         {entry(1, Kind::CHANGE, 9, 1, {0}, {5}), entry(2, Kind::CHANGE, 9, 2, {0}, {6}),
          entry(2, Kind::UNDO, 9, 2, {6}, {0}), entry(2, Kind::REDO, 9, 2, {0}, {6}),
          entry(2, Kind::UNDO, 9, 2, {6}, {0})},
         1},
        {"steps that come back to where they began",
         {entry(1, Kind::CHANGE, 9, 1, {0}, {5}), entry(1, Kind::CHANGE, 9, 1, {5}, {0})},
         0},
        {"a restore is one change",
         {entry(1, Kind::RESTORE, 1, 1, {0, 0}, {1, 2}), entry(1, Kind::RESTORE, 2, 5, {0}, {3})},
         1},
        {"a file the game does not have", {entry(1, Kind::CHANGE, 10, 1, {0}, {5})}, std::nullopt},
        {"past the last record", {entry(1, Kind::CHANGE, 9, 99, {0, 0, 0}, {1, 2, 3})}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::EditorTables t(100);
        journal::Contents contents;
        contents.entries = c.entries;
        for (int slot = 1; slot <= 9; ++slot) contents.header.tables.push_back(journal::table_checksum(*t.m[slot], 100));
        const auto offer = offer_of_journal(contents, t.m, 100);
        EXPECT_EQ(offer ? std::optional(offer->changes) : std::nullopt, c.changes);
        for (int slot = 1; slot <= 9; ++slot) EXPECT_TRUE(*t.m[slot] == MTRX{});  // the loaded tables untouched
    }
}

}  // namespace
