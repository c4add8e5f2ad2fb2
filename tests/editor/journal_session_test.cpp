// The recovery journal over whole sessions of the program on the script
// host, in real game directories: written as the changes are made, offered
// and restored with Ctrl-R when the track is opened again, removed once the
// work is saved.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "data/journal.h"
#include "files/track_lock.h"
#include "platform/os_files.h"
#include "platform/processes.h"
#include "data/lp_codec.h"
#include "display/pixels_fixture.h"
#include "display/message_line.h"
#include "edit_fixture.h"
#include "editor/command_loop.h"
#include "editor/editor_fixture.h"
#include "flow/flow_fixture.h"
#include "flow/tree_fixture.h"
#include "display/layout.h"
#include "platform/dosfile.h"
#include "platform/framebuffer.h"
#include "random_keys.h"
#include "support/process_fixture.h"
#include "support/test_support.h"

using namespace edit_test;

namespace {

namespace fs = std::filesystem;

std::string journal_file(const test::TempDir& dir) { return dir / "tarvik/journal/indy.jnl"; }

// The bytes of the track's LP files, slot by slot.
std::vector<std::string> lp_files(const test::TempDir& dir) {
    std::vector<std::string> out;
    for (int slot = 1; slot <= files_of_game(GameCode::INDYCAR2); ++slot)
        out.push_back(test::read_file(dir / (std::string("tracks/indy/") + filenames[slot])));
    return out;
}

// The track's LP files after the editor keys and a save, in a game of its own.
std::vector<std::string> saved_after(const std::string& keys) {
    test::TempDir dir;
    const std::string program = indy_game(dir);
    auto s = test::run_program(program, "e " + keys + " ESC ENTER");
    EXPECT_EQ(s->exit_code, 0) << keys;
    return lp_files(dir);
}

// The signals 2 of a session that opens the track and leaves at once (the
// ready signal among them), to count those of a command beside them.
int plain_session_signals() {
    test::TempDir dir;
    auto s = test::run_program(indy_game(dir), "e ESC ESC");
    return test::count_signals(s->host.tones(), 2);
}

const char* const OFFER_ONE = "1 unsaved change of 2000-01-01 00:00; Ctrl-R restores.";

std::string offer(int changes) {
    return changes == 1 ? OFFER_ONE
                        : std::to_string(changes) + " unsaved changes of 2000-01-01 00:00; Ctrl-R restores.";
}

// The console's farewell, with its line about changes not saved.
std::string farewell(int changes) {
    return "\nSee you soon...\n\n\n" +
           (changes == 1 ? std::string("1 change was not saved; it can be restored when the track is opened again.\n")
                         : std::to_string(changes) +
                               " changes were not saved; they can be restored when the track is opened again.\n");
}

struct KindCase {
    const char* keys;
    int changes;  // in effect at the end
};

TEST(JournalSession, EachKindOfChangeLeftUnsavedIsRestoredWithCtrlR) {
    const KindCase cases[] = {
        {"s 1 5 0 ENTER", 1},
        {"TAB s 1 ENTER 2 ENTER 3 ENTER ESC TAB TAB", 1},
        {"ALT-S UP UP ENTER RIGHT ALT-P DOWN ESC", 1},
        {"F3 TAB ALT-C UP ENTER UP ENTER DOWN ESC TAB TAB", 1},
        {"INS s RIGHT*5 INS F1 RIGHT*30 ENTER", 1},
        {"RIGHT*90 INS p RIGHT*9 INS F6 ENTER", 1},  // past the last record into the first
        {"DEL s RIGHT*61 DEL 1 2 0 ENTER F2 DEL c RIGHT*9 DEL 0 . 5 i ENTER", 2},
        {"DEL s RIGHT*9 DEL 5 r ENTER s 1 ENTER CTRL-Z", 1},
        {"s 1 ENTER RIGHT c 2 ENTER CTRL-Z CTRL-Z CTRL-Y", 1},
        {"% s RIGHT*9 DEL 5 ENTER", 1},
        {"RIGHT*20 % p RIGHT*40 DEL - 5 ENTER HOME ~ s RIGHT*3 DEL 4 ENTER l + + ESC", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        test::TempDir dir;
        const std::string program = indy_game(dir);
        const auto loaded = lp_files(dir);
        auto left = test::run_program(program, std::string("e ") + c.keys + " ESC ESC");
        EXPECT_EQ(left->exit_code, 0);
        EXPECT_EQ(left->host.console(), farewell(c.changes));
        EXPECT_EQ(lp_files(dir), loaded);
        ASSERT_TRUE(test::file_exists(journal_file(dir)));
        const std::string journal = test::read_file(journal_file(dir));

        auto restored = test::run_program(program, "e SHOT CTRL-R SHOT ESC ENTER");
        EXPECT_EQ(restored->exit_code, 0);
        ASSERT_EQ(restored->host.shots().size(), 2u);
        EXPECT_TRUE(test::shows_message(restored->host.shots()[0], offer(c.changes)));
        EXPECT_EQ(lp_files(dir), saved_after(c.keys));
        // Saved: the session's journal set aside, and the one it restored before it.
        EXPECT_FALSE(test::file_exists(journal_file(dir)));
        EXPECT_TRUE(test::file_exists(journal_file(dir) + ".1"));
        EXPECT_EQ(test::read_file(journal_file(dir) + ".2"), journal);
    }
}

TEST(JournalSession, RestoreShowsTheFileAndRecordOfTheLastChangeAndIsOneChange) {
    test::TempDir dir;
    const std::string program = indy_game(dir);
    test::run_program(program, "e s 1 ENTER F4 RIGHT*41 DEL p RIGHT*3 DEL 7 ENTER F1 ESC ESC");
    // Ctrl-R, then Ctrl-Z takes the whole restore back and Ctrl-Y makes it again.
    auto s = test::run_program(program, "e CTRL-R SHOT CTRL-R CTRL-Z SHOT CTRL-Y SHOT CTRL-Z ESC ENTER");
    ASSERT_EQ(s->host.shots().size(), 3u);
    EXPECT_TRUE(test::shows_message(s->host.shots()[0], "Restored 2 changes; the last: minrace.lp, record 42."));
    EXPECT_EQ(test::count_signals(s->host.tones(), 2), 1 + plain_session_signals());  // the second Ctrl-R
    EXPECT_TRUE(test::shows_message(s->host.shots()[1], "Undone: restore of 2 changes, race.lp. No more."));
    EXPECT_TRUE(test::shows_message(s->host.shots()[2], "Redone: restore of 2 changes, race.lp. No more."));
    EXPECT_EQ(lp_files(dir), saved_after(""));
}

// The ways a journal may not fit the track opened: it is not restored, and
// the first new change keeps it aside.
TEST(JournalSession, AJournalThatDoesNotFitIsNotRestoredAndIsKeptAside) {
    using F = dos::WriteFault;
    const struct {
        const char* what;
        void (*spoil)(const test::TempDir& dir);
        const char* message;
        F fault = {};  // on the session that finds the journal
    } cases[] = {
        {"a foreign file", [](const test::TempDir& dir) { test::write_file(journal_file(dir), "not a journal"); },
         "The track's journal cannot be read; nothing to restore."},
        {"a damaged header",
         [](const test::TempDir& dir) {
             std::string bytes = test::read_file(journal_file(dir));
             bytes[12] ^= 0x20;
             test::write_file(journal_file(dir), bytes);
         },
         "The track's journal cannot be read; nothing to restore."},
        // Its read fails part way: the reads before it are race.lp's count
        // and the nine LP files.
        {"a read that fails", [](const test::TempDir&) {}, "The track's journal cannot be read; nothing to restore.",
         F{.kind = F::READ, .skip = 10, .bytes = 20, .ops = F::READ_FILE}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string program = indy_game(dir);
        test::run_program(program, "e s 1 ENTER ESC ESC");
        c.spoil(dir);
        const auto files = lp_files(dir);
        const std::string journal = test::read_file(journal_file(dir));

        dos::inject_write_failure(c.fault);
        auto s = test::run_program(program, "e SHOT CTRL-R ESC ESC");
        EXPECT_EQ(dos::injected_failures(), c.fault.kind == F::NONE ? 0 : 1);
        dos::inject_write_failure({});
        EXPECT_TRUE(test::shows_message(s->host.shots()[0], c.message));
        EXPECT_EQ(test::count_signals(s->host.tones(), 2), 1 + plain_session_signals());  // Ctrl-R
        EXPECT_EQ(lp_files(dir), files);
        EXPECT_EQ(test::read_file(journal_file(dir)), journal);  // no new change: left where it is

        test::run_program(program, "e c 3 ENTER ESC ESC");
        EXPECT_EQ(test::read_file(journal_file(dir) + ".1"), journal);
        auto next = test::run_program(program, "e SHOT ESC ESC");
        EXPECT_TRUE(test::shows_message(next->host.shots()[0], OFFER_ONE));  // the newest session's
    }
}

TEST(JournalSession, ATornLastEntryIsLeftOutAndEverythingBeforeItRestored) {
    for (int cut : {1, 20, 27}) {
        SCOPED_TRACE(cut);
        test::TempDir dir;
        const std::string program = indy_game(dir);
        test::run_program(program, "e s 1 ENTER RIGHT s 2 ENTER RIGHT s 3 ENTER ESC ESC");
        std::string bytes = test::read_file(journal_file(dir));
        bytes.resize(bytes.size() - cut);  // each entry of one value is 28 bytes
        test::write_file(journal_file(dir), bytes);

        auto s = test::run_program(program, "e SHOT CTRL-R ESC ENTER");
        EXPECT_TRUE(test::shows_message(s->host.shots()[0], offer(2)));
        EXPECT_EQ(lp_files(dir), saved_after("s 1 ENTER RIGHT s 2 ENTER"));
    }
}

// The page grows a long journal in an opened folder through KEY.jnl.tail;
// a page cut off leaves it for the next opening, here a native one.
std::string page_tail(const std::string& journal, const std::string& grown_by) {
    std::string tail = "TVKTAIL1";
    for (std::uint32_t v : {static_cast<std::uint32_t>(journal.size()), journal::crc32(journal)})
        for (int k = 0; k < 4; ++k) tail += static_cast<char>(v >> (8 * k) & 0xFF);
    return tail + grown_by;
}

TEST(JournalSession, APagesJournalTailIsFoldedInAndOneThatFollowsNothingRemoved) {
    const std::string keys = "s 1 ENTER RIGHT s 2 ENTER RIGHT s 3 ENTER";
    for (bool follows : {true, false}) {
        SCOPED_TRACE(follows);
        test::TempDir dir;
        const std::string program = indy_game(dir);
        test::run_program(program, "e " + keys + " ESC ESC");
        const std::string bytes = test::read_file(journal_file(dir));
        const std::string head = bytes.substr(0, bytes.size() - 56);  // two entries of 28 bytes in the tail
        test::write_file(journal_file(dir), head);
        test::write_file(journal_file(dir) + ".tail", page_tail(follows ? head : head + "x", bytes.substr(head.size())));

        auto s = test::run_program(program, "e SHOT CTRL-R ESC ENTER");
        EXPECT_TRUE(test::shows_message(s->host.shots()[0], offer(follows ? 3 : 1)));
        EXPECT_EQ(lp_files(dir), saved_after(follows ? keys : "s 1 ENTER"));
        EXPECT_FALSE(test::file_exists(journal_file(dir) + ".tail"));
        EXPECT_EQ(test::read_file(journal_file(dir) + ".2"), follows ? bytes : head);
    }
}

TEST(JournalSession, NothingLeftToRestoreIsNoNewsAndCtrlRIsSignalTwo) {
    for (const char* keys : {"", "s 1 ENTER CTRL-Z", "ALT-S UP UP ESC"}) {
        SCOPED_TRACE(keys);
        test::TempDir dir;
        const std::string program = indy_game(dir);
        auto left = test::run_program(program, std::string("e ") + keys + " ESC ESC");
        EXPECT_EQ(left->host.console(), "\nSee you soon...\n\n\n");
        auto s = test::run_program(program, "e SHOT CTRL-R ESC ESC");
        EXPECT_EQ(test::count_in(s->host.shots()[0], 139, 468, 638, 477, dos::WHITE), 0);
        EXPECT_EQ(test::count_signals(s->host.tones(), 2), 1 + plain_session_signals());
    }
}

TEST(JournalSession, AnExitMenuChoiceThatWritesRemovesTheJournal) {
    for (const char* choice : {"ENTER", "TAB", "SPACE"}) {
        SCOPED_TRACE(choice);
        test::TempDir dir;
        const std::string program = indy_game(dir);
        auto s = test::run_program(program, std::string("e s 1 ENTER ESC BS s 2 ENTER ESC ") + choice);
        EXPECT_EQ(s->exit_code, 0);
        EXPECT_EQ(s->host.console(), "\nSee you soon...\n\n\n");
        EXPECT_FALSE(test::file_exists(journal_file(dir)));
    }
}

// A journal that cannot be written: the editor goes on and says so once, and
// an older journal stays as it was.
TEST(JournalSession, AJournalThatCannotBeWrittenIsSaidOnceAndTheWorkGoesOn) {
    const struct {
        const char* what;
        dos::WriteFault fault;
        bool journal_dir_is_a_file;
        bool older_journal;
    } cases[] = {
        {"no journal directory", {}, true, false},
        {"the directory cannot be made", {.kind = dos::WriteFault::CREATE, .ops = dos::WriteFault::MAKE_DIRECTORY}, false, false},
        {"the file cannot be opened", {.kind = dos::WriteFault::CREATE, .ops = dos::WriteFault::APPEND}, false, false},
        {"disk full", {.kind = dos::WriteFault::WRITE, .bytes = 10, .ops = dos::WriteFault::APPEND}, false, false},
        {"flush fails", {.kind = dos::WriteFault::SYNC, .ops = dos::WriteFault::APPEND}, false, false},
        {"the older journal cannot be set aside", {.kind = dos::WriteFault::RENAME, .ops = dos::WriteFault::MOVE}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string program = indy_game(dir);
        if (c.journal_dir_is_a_file) test::write_file(dir / "tarvik/journal", "");
        if (c.older_journal) test::run_program(program, "e p 9 ENTER ESC ESC");
        const std::string older = c.older_journal ? test::read_file(journal_file(dir)) : "";
        dos::inject_write_failure(c.fault);
        auto s = test::run_program(program, "e s 1 ENTER SHOT RIGHT s 2 ENTER SHOT RIGHT s 3 ENTER SHOT ESC ESC");
        dos::inject_write_failure({});
        ASSERT_EQ(s->host.shots().size(), 3u);
        EXPECT_TRUE(test::shows_message(s->host.shots()[0], "Changes are not being journaled (cannot write the journal)."));
        EXPECT_EQ(test::count_in(s->host.shots()[2], 139, 468, 638, 477, dos::WHITE), 0);
        EXPECT_EQ(s->host.console(), "\nSee you soon...\n\n\n3 changes were not saved, and not journaled.\n");
        if (c.older_journal) {
            EXPECT_EQ(test::read_file(journal_file(dir)), older);
        }
    }
}

// The key script, one key a token: T*n written out n times.
std::vector<std::string> single_keys(const std::string& script) {
    std::vector<std::string> out;
    std::istringstream in(script);
    for (std::string token; in >> token;) {
        const auto star = token.find('*');
        const int n = star == std::string::npos ? 1 : std::stoi(token.substr(star + 1));
        for (int k = 0; k < n; ++k) out.push_back(token.substr(0, star));
    }
    return out;
}

// The tables of the track after the editor's keys until they run out, from
// the command loop on the loaded files.
Tables tables_after(const test::TempDir& dir, int N, const std::string& keys) {
    Tables m;
    for (int slot = 1; slot <= files_of_game(GameCode::INDYCAR2); ++slot) {
        m[slot] = new_table();
        decode_lp(test::read_file(dir / (std::string("tracks/indy/") + filenames[slot])), N, *m[slot]);
    }
    auto clip = new_table();
    Editor ed{m, *clip, N, GameCode::INDYCAR2, 0, 0};
    test::Screen screen(keys);
    test::until_keys_end([&] { command_loop(ed); });
    return m;
}

TEST(JournalSession, ARunCutOffAtAnyKeyIsRestoredAsItWasAtThatKey) {
    int changed = 0;  // runs cut off with changes in the tables
    for (unsigned seed = 1; seed <= 10; ++seed) {
        const std::vector<std::string> keys = single_keys(random_changes(seed, 12));
        const std::size_t cut = seed * 7919u % (keys.size() + 1);
        std::string script;
        for (std::size_t k = 0; k < cut; ++k) script += keys[k] + " ";
        SCOPED_TRACE(script);
        test::TempDir dir;
        const std::string program = indy_game(dir);
        const Tables expected = tables_after(dir, 100, script);
        const Tables loaded = tables_after(dir, 100, "");
        for (int slot = 1; slot <= files_of_game(GameCode::INDYCAR2); ++slot)
            if (*expected[slot] != *loaded[slot]) {
                ++changed;
                break;
            }

        auto cut_off = test::run_program(program, "e " + script);
        EXPECT_EQ(cut_off->exit_code, 3);
        test::run_program(program, "e CTRL-R ESC ENTER");
        for (int slot = 1; slot <= files_of_game(GameCode::INDYCAR2); ++slot) {
            MTRX saved{};
            decode_lp(test::read_file(dir / (std::string("tracks/indy/") + filenames[slot])), 100, saved);
            EXPECT_TRUE(saved == *expected[slot]) << filenames[slot];
        }
    }
    EXPECT_GE(changed, 5);
}

// The built tarvik-headless in the program directory, the keys on its
// standard input; its exit status and standard output.
std::pair<int, std::string> headless(const std::string& program, const std::string& now, const std::string& keys) {
    test::TempDir io;
    test::write_file(io / "keys", keys);
    std::string command = "cd '";
    command.append(program).append("' && '").append(TARVIK_BINARY_DIR).append("/tarvik-headless' --keys - --now ");
    command.append(now).append(" <'").append(io / "keys").append("' >'").append(io / "out").append("' 2>/dev/null");
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::read_file(io / "out")};
}

TEST(JournalSession, TarvikHeadlessCutOffAndOpenedAgainRestoresWithCtrlR) {
    SKIP_UNLESS_PROGRAMS_START();
    const std::string keys = "s 1 5 0 ENTER RIGHT DEL s RIGHT*3 DEL 9 ENTER TAB ALT-P UP ENTER UP";
    test::TempDir dir;
    const std::string program = indy_game(dir);
    EXPECT_EQ(headless(program, "20261222-093000", "e " + keys).first, 3);
    const auto journal = journal::decode(test::read_file(journal_file(dir)));
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->header.started, "20261222-093000");
    EXPECT_EQ(journal->header.track, "indy");

    const auto [status, out] = headless(program, "20261223-100000", "e CTRL-R ESC ENTER");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "\nSee you soon...\n\n\n");
    // The adjust session was cut off after its second step: both steps count.
    EXPECT_EQ(lp_files(dir), saved_after(keys + " ENTER ESC TAB TAB"));
    EXPECT_FALSE(test::file_exists(journal_file(dir)));
}

// Changes over several files, to be saved in part.
const char* const SPREAD = "s 1 ENTER F2 s 2 ENTER F3 RIGHT*5 c 3 ENTER F4 DEL p RIGHT*3 DEL 7 ENTER F9 s 9 ENTER";

// A save that stops at any file it replaces (the disk full from there on;
// a file that holds the save's bytes already is not written), left with ESC
// or cut off after more changes: the next opening offers what is not in the
// files, and Ctrl-R brings back the tables of the last key.
TEST(JournalSession, ASaveStoppedAtAnyFileLosesNothing) {
    const std::string more = "F5 s 5 ENTER F2 s 8 ENTER";
    int replaced = 0;  // the files SPREAD changes
    {
        test::TempDir dir;
        indy_game(dir);
        const auto before = lp_files(dir), after = saved_after(SPREAD);
        for (std::size_t k = 0; k < before.size(); ++k) replaced += before[k] != after[k];
    }
    ASSERT_GE(replaced, 3);
    for (int saved = 0; saved < replaced; ++saved)
        for (bool cut_off : {false, true}) {
            SCOPED_TRACE(std::to_string(saved) + " files saved" + (cut_off ? ", then more changes, cut off" : ""));
            test::TempDir dir;
            const std::string program = indy_game(dir);
            dos::inject_write_failure({.kind = dos::WriteFault::WRITE, .skip = saved, .bytes = 10, .error = ENOSPC});
            auto first = test::run_program(program, "e " + std::string(SPREAD) + " ESC ENTER " + (cut_off ? "BS " + more : "ESC"));
            dos::inject_write_failure({});
            EXPECT_EQ(first->exit_code, cut_off ? 3 : 0);
            // The farewell counts the changes not in the files, as the offer does.
            int unsaved = 0;
            if (!cut_off) {
                const std::string& said = first->host.console();
                const std::size_t line = said.rfind('\n', said.size() - 2) + 1;
                unsaved = std::atoi(said.c_str() + line);
                const std::string promise = farewell(unsaved);
                EXPECT_EQ(said.substr(line), promise.substr(promise.rfind('\n', promise.size() - 2) + 1));
                EXPECT_GT(unsaved, 0);
            }
            auto again = test::run_program(program, "e SHOT CTRL-R ESC ENTER");
            EXPECT_EQ(again->exit_code, 0);
            if (!cut_off) {
                EXPECT_TRUE(test::shows_message(again->host.shots()[0], offer(unsaved)));
            }
            EXPECT_TRUE(lp_files(dir) == saved_after(std::string(SPREAD) + (cut_off ? " " + more : "")));
        }
}

// The exports of the track, slot by slot.
std::vector<std::string> exports(const test::TempDir& dir) {
    std::vector<std::string> out;
    for (int slot = 1; slot <= files_of_game(GameCode::INDYCAR2); ++slot)
        out.push_back(test::read_file(dir / (std::string("tracks/indy/tarvik/") + filenames2[slot])));
    return out;
}

// Loaded from the exports and saved in part as exports: opened again from
// the exports, the changes are restored exactly; from the LP files, whose
// tables the exports only approach (their text rounds), the offer says the
// files differ from those the journal began with.
TEST(JournalSession, ASaveOfExportsStoppedPartWayIsRestoredFromTheExports) {
    const auto stopped = [](const test::TempDir& dir) {
        const std::string program = indy_game(dir);
        test::run_program(program, "e ESC TAB");  // exports of the LP files as they are
        dos::inject_write_failure({.kind = dos::WriteFault::WRITE, .skip = 4, .bytes = 10, .error = ENOSPC});
        test::run_program(program, "e t " + std::string(SPREAD) + " ESC TAB ESC");
        dos::inject_write_failure({});
        return program;
    };
    test::TempDir dir;
    auto s = test::run_program(stopped(dir), "e t SHOT CTRL-R ESC SPACE");
    EXPECT_EQ(s->exit_code, 0);
    test::TempDir reference;
    const std::string undisturbed = indy_game(reference);
    test::run_program(undisturbed, "e ESC TAB");
    test::run_program(undisturbed, "e t " + std::string(SPREAD) + " ESC SPACE");
    EXPECT_TRUE(exports(dir) == exports(reference));
    EXPECT_TRUE(lp_files(dir) == lp_files(reference));

    test::TempDir other;
    auto lp = test::run_program(stopped(other), "e l SHOT ESC ESC");
    EXPECT_TRUE(test::shows_message(lp->host.shots()[0], "Files changed since 01-01 00:00; Ctrl-R restores 4 changes."));
}

// Saved whole, and cut off before the journal was set aside: its changes
// are all in the files, so there is nothing to offer.
TEST(JournalSession, AJournalWhoseChangesAreAllInTheFilesOffersNothing) {
    test::TempDir dir;
    const std::string program = indy_game(dir);
    test::run_program(program, "e " + std::string(SPREAD) + " ESC ENTER");
    fs::copy_file(journal_file(dir) + ".1", journal_file(dir));
    const auto files = lp_files(dir);
    auto s = test::run_program(program, "e SHOT CTRL-R ESC ESC");
    EXPECT_EQ(test::count_in(s->host.shots()[0], 139, 468, 638, 477, dos::WHITE), 0);
    EXPECT_EQ(test::count_signals(s->host.tones(), 2), 1 + plain_session_signals());  // Ctrl-R refused
    EXPECT_EQ(lp_files(dir), files);
}

// A journal file that holds nothing is no journal; one written by the first
// version of the format is still read.
TEST(JournalSession, AnEmptyJournalIsNoneAndAFirstVersionOneIsRead) {
    test::TempDir dir;
    const std::string program = indy_game(dir);
    fs::create_directories(dir / "tarvik/journal");
    test::write_file(journal_file(dir), "");
    auto s = test::run_program(program, "e SHOT CTRL-R ESC ESC");
    EXPECT_EQ(test::count_in(s->host.shots()[0], 139, 468, 638, 477, dos::WHITE), 0);
    EXPECT_EQ(s->host.console(), "\nSee you soon...\n\n\n");

    test::run_program(program, "e s 1 ENTER RIGHT s 2 ENTER");
    auto c = journal::decode(test::read_file(journal_file(dir)));
    ASSERT_TRUE(c);
    c->header.version = journal::FIRST_VERSION;
    std::string first = journal::encode_header(c->header);
    for (const journal::Entry& e : c->entries) first += journal::encode_entry(e);
    test::write_file(journal_file(dir), first);
    auto restored = test::run_program(program, "e SHOT CTRL-R ESC ENTER");
    EXPECT_TRUE(test::shows_message(restored->host.shots()[0], offer(2)));
    EXPECT_EQ(lp_files(dir), saved_after("s 1 ENTER RIGHT s 2 ENTER"));
}

// A file changed by another program since the journal began: the offer
// says so, and Ctrl-R writes the journal's changes over that file.
TEST(JournalSession, FilesChangedSinceTheJournalAreSaidAndRestoredOver) {
    test::TempDir dir;
    const std::string program = indy_game(dir);
    test::run_program(program, "e s 1 ENTER ESC ESC");
    std::string bytes = test::read_file(dir / "tracks/indy/pit.lp");
    bytes[40] ^= 1;
    test::write_file(dir / "tracks/indy/pit.lp", bytes);
    auto s = test::run_program(program, "e SHOT CTRL-R ESC ENTER");
    EXPECT_TRUE(test::shows_message(s->host.shots()[0], "Files changed since 01-01 00:00; Ctrl-R restores 1 change."));
    EXPECT_EQ(test::read_file(dir / "tracks/indy/pit.lp"), bytes);  // the outside change kept
    EXPECT_EQ(lp_files(dir)[RACE_SLOT - 1], saved_after("s 1 ENTER")[RACE_SLOT - 1]);
}

// Every first change of a session keeps the journal before it among the
// five newest former ones.
TEST(JournalSession, FiveFormerJournalsAreKeptNewestFirst) {
    test::TempDir dir;
    const std::string program = indy_game(dir);
    std::vector<std::string> journals;
    for (int session = 1; session <= 7; ++session) {
        test::run_program(program, "e s " + std::to_string(session) + " ENTER");
        journals.push_back(test::read_file(journal_file(dir)));
    }
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(test::read_file(journal_file(dir) + "." + std::to_string(k)), journals[6 - k]) << k;
    EXPECT_FALSE(test::file_exists(journal_file(dir) + ".6"));
    EXPECT_EQ(test::read_file(journal_file(dir)), journals.back());
}

// The offer comes back at each pass without a notice until the first
// change; a Ctrl-R after changes of this session asks to be pressed again.
TEST(JournalSession, TheOfferComesBackAndCtrlROverChangesOfYoursAsksFirst) {
    test::TempDir dir;
    const std::string program = indy_game(dir);
    test::run_program(program, "e s 1 ENTER RIGHT s 2 ENTER");
    auto s = test::run_program(program,
                               "e SHOT RIGHT SHOT RIGHT SHOT F3 s 5 ENTER SHOT CTRL-R SHOT RIGHT CTRL-R SHOT CTRL-R SHOT "
                               "ESC ENTER");
    ASSERT_EQ(s->host.shots().size(), 7u);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(test::shows_message(s->host.shots()[k], offer(2))) << k;
    EXPECT_EQ(test::count_in(s->host.shots()[3], 139, 468, 638, 477, dos::WHITE), 0);
    const std::string ask = "Ctrl-R again restores 2 changes over 1 of yours.";
    EXPECT_TRUE(test::shows_message(s->host.shots()[4], ask));
    EXPECT_TRUE(test::shows_message(s->host.shots()[5], ask));  // another key between: asked again
    EXPECT_TRUE(test::shows_message(s->host.shots()[6], "Restored 2 changes; the last: race.lp, record 2."));
    // Exactly the former session's tables: this one's change is overwritten.
    EXPECT_EQ(lp_files(dir), saved_after("s 1 ENTER RIGHT s 2 ENTER"));
}

// The window's title names the game directory until a track is open, then
// tells the track, the current file and the changes not saved, and is the
// program's own again after the session.
TEST(WindowTitle, ShowsTheTrackTheFileAndTheUnsavedChanges) {
    test::TempDir dir;
    const std::string program = indy_game(dir);
    auto s = test::run_program(program, "e s 1 ENTER RIGHT s 2 ENTER F2 CTRL-Z CTRL-Z ESC ESC");
    const std::string at = std::string("Tarvik \u2014 indy \u2014 ");
    const std::string race = filenames[RACE_SLOT], second = filenames[2];
    EXPECT_EQ(s->host.titles(), (std::vector<std::string>{"Tarvik \u2014 " + dir.path(), at + race,
                                                           at + race + " \u2014 1 unsaved",
                                                           at + race + " \u2014 2 unsaved", at + second + " \u2014 2 unsaved",
                                                           at + race + " \u2014 1 unsaved", at + race, "Tarvik"}));
}

// A lock file's text as another editor writes it.
std::string lock_text(const LockHolder& h) {
    return "tarvik lock\npid " + std::to_string(h.pid) + "\nstarted " + h.started + "\nhost " + h.host + "\nsince " +
           h.since + "\n";
}

void write_lock(const test::TempDir& dir, const LockHolder& h) {
    fs::create_directories(dir / "tarvik/journal");
    test::write_file(dir / "tarvik/journal/indy.lock", lock_text(h));
}

// The lock an editor that runs on this machine, `p`, holds since 05:39.
LockHolder running_holder(const test::RunningProcess& p) {
    const unsigned long pid = static_cast<unsigned long>(p.pid);
    const std::string started = dos::os::process_start_time(pid).value_or("");
    EXPECT_FALSE(started.empty());
    return {pid, started, dos::os::host_name(), "20261222-053900"};
}

// Another editor's lock: held while its process runs on this host, or when
// it is another host's or the page's; taken over when its process ended.
TEST(TrackLock, AnotherEditorsLockKeepsEveryWriteAwayAndAStaleOneIsTakenOver) {
    SKIP_UNLESS_PROGRAMS_START();  // other processes, and whether they run
    test::RunningProcess editor;
    const std::string host = dos::os::host_name();
    const unsigned long running = static_cast<unsigned long>(editor.pid);
    const unsigned long ended = static_cast<unsigned long>(test::ended_process());
    const std::string started = dos::os::process_start_time(running).value_or("");
    ASSERT_FALSE(started.empty());
    const struct {
        const char* what;
        LockHolder holder;
        bool held;
    } cases[] = {
        {"a running editor", {running, started, host, "20261222-053900"}, true},
        {"another host's", {ended, started, host + "-other", "20261222-053900"}, true},
        {"one with no start time (as a system that tells none would write)", {ended, "", host, "20261222-053900"}, true},
        {"an ended editor's", {ended, started, host, "20261222-053900"}, false},
        {"a process of that id started later", {running, started + "1", host, "20261222-053900"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string program = indy_game(dir);
        test::run_program(program, "e s 7 ENTER");  // a journal to offer
        const std::string journal = test::read_file(journal_file(dir));
        write_lock(dir, c.holder);
        const std::string lock = test::read_file(dir / "tarvik/journal/indy.lock");
        const auto files = lp_files(dir);
        // A save of that editor under way, as far as this one can tell.
        const std::string under_way = dir / "tracks/indy/.race.lp.tmp-99999-1";
        test::write_file(under_way, "half");

        auto s = test::run_program(program, "e SHOT RIGHT SHOT s 1 ENTER SHOT ESC SPACE SHOT ESC");
        ASSERT_GE(s->host.shots().size(), 3u);
        EXPECT_EQ(s->exit_code, 0);
        if (c.held) {
            const std::string notice = "Open in another Tarvik since 05:39: nothing here is saved.";
            EXPECT_TRUE(test::shows_message(s->host.shots()[0], notice));
            EXPECT_EQ(test::count_in(s->host.shots()[1], 139, 468, 638, 477, dos::WHITE), 0);  // no offer
            EXPECT_TRUE(test::shows_message(s->host.shots()[2], notice));  // again after a change
            EXPECT_EQ(lp_files(dir), files);
            EXPECT_FALSE(test::file_exists(dir / "tracks/indy/tarvik"));
            EXPECT_EQ(test::read_file(journal_file(dir)), journal);
            EXPECT_EQ(test::read_file(dir / "tarvik/journal/indy.lock"), lock);
            EXPECT_TRUE(test::file_exists(under_way));
            EXPECT_FALSE(test::file_exists(dir / "tarvik/backups/indy"));
            EXPECT_NE(s->host.console().find("1 change was not saved, and not journaled."), std::string::npos);
        } else {
            EXPECT_TRUE(test::shows_message(s->host.shots()[0], "Took over the lock of Tarvik " + std::to_string(c.holder.pid) +
                                                              " (ended) of 12-22 05:39."));
            EXPECT_TRUE(test::shows_message(s->host.shots()[1], OFFER_ONE));
            EXPECT_NE(lp_files(dir), files);
            EXPECT_FALSE(test::file_exists(dir / "tarvik/journal/indy.lock"));  // released at the end
            EXPECT_FALSE(test::file_exists(under_way));
        }
    }
}

// tarvik-headless started in `program` on the real clock, its WAITs the
// moments the test acts in: its keys in `io`/keys, its screens in `io`.
pid_t start_editor(const std::string& program, const test::TempDir& io, const std::string& keys) {
    test::write_file(io / "keys", keys);
    const std::string binary = std::string(TARVIK_BINARY_DIR) + "/tarvik-headless";
    const std::string script = io / "keys";
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(program.c_str()) != 0) ::_exit(127);
        ::freopen("/dev/null", "w", stdout);
        ::execl(binary.c_str(), binary.c_str(), "--realtime", "--keys", script.c_str(), "--shots", io.path().c_str(),
                "--now", "20261222-053900", (char*)nullptr);
        ::_exit(127);
    }
    return pid;
}

// Waits for `path` to be there while the process runs; false when it ended
// first or the file never came.
bool comes_while_running(pid_t pid, const std::string& path) {
    for (int k = 0; k < 400; ++k) {
        if (test::file_exists(path)) return true;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return false;
        ::usleep(50000);
    }
    return false;
}

// Whether the process ends with that status.
bool exits(pid_t pid, int code = 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

// Two editors of one track at once: a real tarvik-headless holds it, waiting
// between its change and its save, while a second session opens the track.
TEST(TrackLock, TwoEditorsAtOnceTheSecondWritesNothing) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir dir;
    const std::string program = indy_game(dir);
    const auto old = lp_files(dir);
    test::TempDir io;
    const pid_t first = start_editor(program, io, "e s 1 ENTER WAIT 8000 ESC ENTER");
    ASSERT_TRUE(comes_while_running(first, journal_file(dir)));
    const std::string journal = test::read_file(journal_file(dir));
    const std::string lock = test::read_file(dir / "tarvik/journal/indy.lock");

    auto second = test::run_program(program, "e SHOT s 2 ENTER ESC ENTER ESC");
    int status = 0;
    if (::waitpid(first, &status, WNOHANG) == first) GTEST_SKIP() << "the first editor ended before the second did";
    EXPECT_TRUE(test::shows_message(second->host.shots()[0], "Open in another Tarvik since 05:39: nothing here is saved."));
    EXPECT_EQ(test::read_file(journal_file(dir)), journal);
    EXPECT_EQ(test::read_file(dir / "tarvik/journal/indy.lock"), lock);
    EXPECT_EQ(lp_files(dir), old);

    EXPECT_TRUE(exits(first));
    EXPECT_TRUE(lp_files(dir) == saved_after("s 1 ENTER"));  // the first editor's save, whole
    EXPECT_FALSE(test::file_exists(dir / "tarvik/journal/indy.lock"));
}

// A missing LP file of a track another editor has: the question and the
// count are asked as ever and the table loads as the file made would, but
// no file is written, neither the one missing nor race.lp, which tells the
// count of all.
TEST(TrackLock, AMissingLpFileOfATrackOpenElsewhereIsMadeForTheSessionAlone) {
    SKIP_UNLESS_PROGRAMS_START();
    test::RunningProcess editor;
    const std::string keys = "e y 3 0 ENTER F8 SHOT F9 SHOT ";
    for (const int slot : {8, 9}) {  // pit.lp, race.lp
        SCOPED_TRACE(filenames[slot]);
        const std::string name = std::string("tracks/indy/") + filenames[slot];
        // Where this editor has the track: the file is made.
        test::TempDir free;
        const std::string own_program = indy_game(free);
        fs::remove(free / name);
        auto own = test::run_program(own_program, keys + "ESC ESC");
        EXPECT_EQ(own->exit_code, 0);
        EXPECT_EQ(test::read_file(free / name),
                  test::lp_bytes(std::vector<std::array<std::int32_t, 3>>(30, {1000, 1000, 1000}), 30));

        test::TempDir dir;
        const std::string program = indy_game(dir);
        fs::remove(dir / name);
        write_lock(dir, running_holder(editor));
        const auto files = test::snapshot(dir.path());
        auto s = test::run_program(program, keys + "ESC ENTER SHOT ESC");
        EXPECT_EQ(s->exit_code, 0);
        ASSERT_EQ(s->host.shots().size(), 3u);
        // The same tables, the message line aside (the lock's notice there).
        for (int k = 0; k < 2; ++k) {
            dos::Framebuffer mine = s->host.shots()[k], theirs = own->host.shots()[k];
            for (dos::Framebuffer* fb : {&mine, &theirs})
                for (int y = 468; y <= 477; ++y)
                    for (int x = 139; x <= 638; ++x) fb->pixels[y * dos::Framebuffer::WIDTH + x] = 0;
            EXPECT_TRUE(mine.pixels == theirs.pixels) << "shot " << k;
        }
        EXPECT_TRUE(test::shows(s->host.shots()[2], {{ExitMenuLayout::lp_file_x, ExitMenuLayout::file_line_y(slot) + 10,
                                                     "FAILED: open elsewhere."}}));
        const auto after = test::snapshot(dir.path());
        EXPECT_TRUE(after == files) << test::tree_diff(files, after);
    }
}

// Two editors at once, the first with the track open and a file of it
// deleted meanwhile: the second makes it for its session alone; the first
// writes it with its save.
TEST(TrackLock, TwoEditorsAtOnceAMissingFileIsTheFirstOnesToWrite) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir dir, io;
    const std::string program = indy_game(dir);
    const pid_t first = start_editor(program, io, "e s 1 ENTER WAIT 8000 ESC ENTER");
    ASSERT_TRUE(comes_while_running(first, journal_file(dir)));
    fs::remove(dir / "tracks/indy/pit.lp");
    const auto files = test::snapshot(dir.path());

    auto second = test::run_program(program, "e y 5 0 ENTER SHOT s 2 ENTER ESC ENTER ESC");
    int status = 0;
    if (::waitpid(first, &status, WNOHANG) == first) GTEST_SKIP() << "the first editor ended before the second did";
    EXPECT_EQ(second->exit_code, 0);
    EXPECT_TRUE(test::shows_message(second->host.shots()[0], "Open in another Tarvik since 05:39: nothing here is saved."));
    const auto after = test::snapshot(dir.path());
    EXPECT_TRUE(after == files) << test::tree_diff(files, after);

    EXPECT_TRUE(exits(first));
    EXPECT_TRUE(lp_files(dir) == saved_after("s 1 ENTER"));  // pit.lp among them, as the first one had it
    EXPECT_FALSE(test::file_exists(dir / "tarvik/journal/indy.lock"));
}

// Back in the track menu from the track's question or from a track that is
// not available, the track is no one's: its lock goes at once, not with
// the program.
TEST(TrackLock, BackInTheMenuTheLockIsLetGo) {
    SKIP_UNLESS_PROGRAMS_START();
    const struct {
        const char* what;
        std::function<void(const test::TempDir&)> setup;
        const char* keys;
    } cases[] = {
        {"ESC at the question of LP or TXT", [](const test::TempDir& d) { test::make_dirs(d / "tracks/indy/tarvik"); },
         "e SHOT WAIT 3000 ESC SHOT WAIT 3000 ESC"},
        {"a track not available", [](const test::TempDir& d) { fs::remove(d / "tracks/indy/indy.txt"); },
         "e SHOT WAIT 3000 x SHOT WAIT 3000 ESC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir, io;
        const std::string program = indy_game(dir);
        c.setup(dir);
        const std::string lock = dir / "tarvik/journal/indy.lock";
        // Each shot the moment the program waits at: the question, the menu.
        const pid_t pid = start_editor(program, io, c.keys);
        EXPECT_TRUE(comes_while_running(pid, io / "shot-001.png"));
        EXPECT_TRUE(test::file_exists(lock));  // taken while the track's files are looked at
        EXPECT_TRUE(comes_while_running(pid, io / "shot-002.png"));
        EXPECT_FALSE(test::file_exists(lock));  // gone back in the menu
        EXPECT_TRUE(exits(pid, 1));             // ESC in the menu ends the run
    }
}

// The lock is looked at again before a save writes: one that another
// editor holds now, or that says nothing whole, keeps every file as it is
// and each line says so; one simply gone is taken again and the save
// writes.
TEST(TrackLock, TheLockIsKeptBeforeEachSave) {
    SKIP_UNLESS_PROGRAMS_START();
    test::RunningProcess other;
    const std::string another = lock_text(running_holder(other));
    const struct {
        const char* what;
        std::optional<std::string> lock;  // put in the editor's lock's place; nullopt: removed
        bool saved;
    } cases[] = {
        {"taken over by a running editor", another, false},
        {"saying nothing whole", std::string("tarvik lock\npid 1\n"), false},
        {"removed", std::nullopt, true},
    };
    struct Run {
        test::TempDir dir, io;
        pid_t pid = 0;
        std::vector<std::string> before;
    };
    std::vector<std::unique_ptr<Run>> runs;
    // The editors run side by side, each waiting between its change and its save.
    for (const auto& c : cases) {
        auto r = std::make_unique<Run>();
        const std::string program = indy_game(r->dir);
        r->before = lp_files(r->dir);
        r->pid = start_editor(program, r->io,
                              c.saved ? "e s 1 ENTER WAIT 8000 ESC ENTER" : "e s 1 ENTER WAIT 8000 ESC ENTER SHOT ESC");
        runs.push_back(std::move(r));
    }
    for (std::size_t k = 0; k < runs.size(); ++k) {
        ASSERT_TRUE(comes_while_running(runs[k]->pid, journal_file(runs[k]->dir))) << cases[k].what;
        const std::string lock = runs[k]->dir / "tarvik/journal/indy.lock";
        if (cases[k].lock) test::write_file(lock, *cases[k].lock);
        else fs::remove(lock);
    }
    for (std::size_t k = 0; k < runs.size(); ++k) {
        SCOPED_TRACE(cases[k].what);
        const Run& r = *runs[k];
        int status = 0;
        if (::waitpid(r.pid, &status, WNOHANG) == r.pid) GTEST_SKIP() << "an editor saved before its lock was changed";
    }
    for (std::size_t k = 0; k < runs.size(); ++k) {
        SCOPED_TRACE(cases[k].what);
        const Run& r = *runs[k];
        EXPECT_TRUE(exits(r.pid));
        const std::string lock = r.dir / "tarvik/journal/indy.lock";
        if (cases[k].saved) {
            EXPECT_TRUE(lp_files(r.dir) == saved_after("s 1 ENTER"));
            EXPECT_FALSE(test::file_exists(lock));  // taken again, and let go at the end
            continue;
        }
        EXPECT_EQ(lp_files(r.dir), r.before);
        EXPECT_EQ(test::read_file(lock), *cases[k].lock);  // the other one's, left alone
        EXPECT_FALSE(test::file_exists(r.dir / "tarvik/backups/indy"));
        const dos::Framebuffer menu = test::picture(r.io / "shot-001.png");
        for (int slot = 1; slot <= files_of_game(GameCode::INDYCAR2); ++slot)
            EXPECT_TRUE(test::shows(menu, {{ExitMenuLayout::lp_file_x, ExitMenuLayout::file_line_y(slot) + 10,
                                            "FAILED: open elsewhere."}}))
                << slot;
    }
}

// Where no lock can be written the message line says so first, and the
// editor works and saves as ever.
TEST(TrackLock, ALockThatCannotBeWrittenIsToldAndTheSaveGoesOn) {
    if (!dos::os::process_start_time(dos::os::process_id()))
        GTEST_SKIP() << "this system does not tell a process's start (the page): it writes no lock";
    const struct {
        const char* what;
        std::function<void(const std::string& program)> setup;
        bool by_permissions;  // which root, and some file systems, pass over
    } cases[] = {
        {"a file where journal/ belongs", [](const std::string& p) { test::write_file(p + "/journal", "x"); }, false},
        {"journal/ not writable",
         [](const std::string& p) {
             test::make_dirs(p + "/journal");
             fs::permissions(p + "/journal", fs::perms::owner_read | fs::perms::owner_exec);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string program = indy_game(dir);
        c.setup(program);
        // Where the directory takes a file all the same, there is nothing to see.
        if (std::FILE* probe = c.by_permissions ? std::fopen((program + "/journal/probe").c_str(), "w") : nullptr) {
            std::fclose(probe);
            continue;
        }
        auto s = test::run_program(program, "e SHOT s 1 ENTER ESC ENTER");
        EXPECT_EQ(s->exit_code, 0);
        ASSERT_EQ(s->host.shots().size(), 1u);
        EXPECT_TRUE(test::shows_message(s->host.shots()[0], LOCK_UNWRITTEN));
        EXPECT_TRUE(lp_files(dir) == saved_after("s 1 ENTER"));
    }
}

// The lock is this process's while the track is open and gone after.
TEST(TrackLock, HeldWhileOpenAndReleasedAtTheEnd) {
    if (!dos::os::process_start_time(dos::os::process_id()))
        GTEST_SKIP() << "this system does not tell a process's start (the page): it writes no lock";
    test::TempDir dir;
    const std::string program = indy_game(dir);
    std::optional<LockHolder> during;
    test::run_program(program, "e ESC ESC");
    EXPECT_FALSE(test::file_exists(dir / "tarvik/journal/indy.lock"));
    TrackLock mine = take_track_lock(program, "indy", "20000101-000000");
    EXPECT_EQ(mine.outcome, LockOutcome::TAKEN);
    during = read_lock(mine.path);
    ASSERT_TRUE(during);
    EXPECT_EQ(during->pid, dos::os::process_id());
    EXPECT_EQ(during->host, dos::os::host_name());
    EXPECT_EQ(during->started, dos::os::process_start_time(dos::os::process_id()).value_or(""));
    release_track_lock(mine);
    EXPECT_FALSE(test::file_exists(dir / "tarvik/journal/indy.lock"));
}

}  // namespace
