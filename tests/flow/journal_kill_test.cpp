// Sessions cut off by SIGKILL at random moments: a real tarvik-headless
// process making changes (each on the disk in the journal before the next
// key), saving them, or restoring a former session's with Ctrl-R and saving
// those. After each kill every file of the track is wholly old or wholly
// new; the next opening leaves no temporary behind; and Ctrl-R then brings
// back exactly the tables of some key of the killed session (the last one,
// once the save had begun).

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "flow/tree_fixture.h"
#include "support/process_fixture.h"
#include "support/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int N = 1000;  // files long enough for saves to take a while
constexpr int KILLS = 100;  // of each scenario
const std::string OPEN = "a l ";
// Changes over several files, an undo and a redo, one key a token.
const std::vector<std::string> KEYS = {"s", "1", "5", "0", "ENTER", "RIGHT", "F2", "p", "7", "ENTER",
                                       "F3", "c", "2", "ENTER", "CTRL-Z", "CTRL-Y", "F9", "s", "9", "ENTER"};
const std::string MORE = "RIGHT s 5 ENTER";

std::string joined(const std::vector<std::string>& keys, std::size_t n) {
    std::string out;
    for (std::size_t k = 0; k < n; ++k) out += keys[k] + " ";
    return out;
}

// The LP files and exports of the track, by path under the game directory.
test::Tree track_files(const test::TempDir& root) {
    test::Tree tree = test::game_files(root.path());
    std::erase_if(tree, [](const auto& e) { return e.first.rfind("tracks/austral/", 0) != 0 || e.second == "<dir>"; });
    return tree;
}

test::Tree lp_files_of(const test::Tree& tree) {
    test::Tree lp;
    for (const auto& [path, bytes] : tree)
        if (path.size() > 3 && path.substr(path.size() - 3) == ".lp") lp[path] = bytes;
    return lp;
}

// The track's files after an undisturbed session in a game of its own.
test::Tree after_session(const std::vector<std::string>& sessions) {
    test::TempDir root;
    const std::string program = test::changing_austral(root, N, "old export ");
    for (const std::string& keys : sessions) test::run_program(program, keys);
    return track_files(root);
}

// Runs tarvik-headless in the program directory with the keys; kills it
// `after` its start, unless it ended first. How long it ran.
Clock::duration headless_killed_after(const std::string& program, const std::string& keys_file, Clock::duration after) {
    return test::run_killed_after(program,
                                  {std::string(TARVIK_BINARY_DIR) + "/tarvik-headless", "--keys", keys_file, "--now",
                                   "20261222-093015"},
                                  after);
}

struct Scenario {
    const char* what;
    std::string before;  // an in-process session first, cut off: a journal to restore
    std::string killed;  // the keys of the session killed
    // The tracks's files each killed session may be restored to; the last
    // is the one the save writes.
    std::vector<test::Tree> restorable;
};

TEST(JournalKill, EveryKillLeavesWholeFilesAndEveryUnsavedChangeToRestore) {
    SKIP_UNLESS_PROGRAMS_START();
    std::vector<Scenario> scenarios;
    {
        Scenario changes{"changes and their save", "", OPEN + joined(KEYS, KEYS.size()) + "ESC SPACE", {}};
        for (std::size_t n = 0; n <= KEYS.size(); ++n)
            changes.restorable.push_back(after_session({OPEN + joined(KEYS, n) + "ESC SPACE"}));
        scenarios.push_back(std::move(changes));
        const std::string cut_off = OPEN + joined(KEYS, KEYS.size());
        Scenario restore{"Ctrl-R, a change and the save", cut_off, OPEN + "CTRL-R " + MORE + " ESC SPACE", {}};
        restore.restorable.push_back(after_session({cut_off, OPEN + "CTRL-R ESC SPACE"}));
        restore.restorable.push_back(after_session({cut_off, OPEN + "CTRL-R " + MORE + " ESC SPACE"}));
        scenarios.push_back(std::move(restore));
    }

    std::mt19937 rng(23);
    int kills = 0;
    for (const Scenario& sc : scenarios) {
        SCOPED_TRACE(sc.what);
        test::TempDir io;
        test::write_file(io / "keys", sc.killed);
        // The session undisturbed, for its length: the shortest of three.
        Clock::duration whole = std::chrono::seconds(60);
        for (int k = 0; k < 3; ++k) {
            test::TempDir root;
            const std::string program = test::changing_austral(root, N, "old export ");
            if (!sc.before.empty()) test::run_program(program, sc.before);
            whole = std::min(whole, headless_killed_after(program, io / "keys", std::chrono::seconds(60)));
            ASSERT_TRUE(track_files(root) == sc.restorable.back());
        }
        std::uniform_int_distribution<long long> moment(
            0, std::chrono::duration_cast<std::chrono::microseconds>(whole).count());
        int scenario_kills = 0;
        for (int run = 0; run < 5 * KILLS && scenario_kills < KILLS; ++run) {
            test::TempDir root;
            const std::string program = test::changing_austral(root, N, "old export ");
            if (!sc.before.empty()) test::run_program(program, sc.before);
            const test::Tree old = track_files(root);
            const auto at = std::chrono::microseconds(moment(rng));
            if (headless_killed_after(program, io / "keys", at) < at) continue;  // it ended first
            ++kills;
            ++scenario_kills;
            SCOPED_TRACE("killed " + std::to_string(at.count()) + " us in");

            const test::Tree killed = track_files(root);
            const test::Tree& saved = sc.restorable.back();
            bool began = false;  // the save had replaced a file
            for (const auto& [path, bytes] : killed) {
                if (path.find(".tmp-") != std::string::npos) continue;  // the next opening's to clear
                const bool is_old = old.count(path) && old.at(path) == bytes;
                EXPECT_TRUE(is_old || (saved.count(path) && bytes == saved.at(path))) << path;
                began = began || !is_old;
            }

            // Opened again: nothing of the cut-off writes is left.
            test::run_program(program, OPEN + "ESC ESC");
            for (const auto& [path, bytes] : test::snapshot(root.path())) {
                EXPECT_EQ(path.find(".tmp-"), std::string::npos) << path;
                EXPECT_EQ(path.find(".jnl.new"), std::string::npos) << path;
            }
            // And restored: the tables of a key of the killed session, of its last once the save began.
            test::run_program(program, OPEN + "CTRL-R ESC ENTER");
            const test::Tree restored = lp_files_of(track_files(root));
            bool found = false;
            for (std::size_t k = began ? sc.restorable.size() - 1 : 0; k < sc.restorable.size() && !found; ++k)
                found = restored == lp_files_of(sc.restorable[k]);
            EXPECT_TRUE(found) << (began ? "the save had begun" : "no file replaced yet");
        }
    }
    EXPECT_EQ(kills, 2 * KILLS);
}

}  // namespace
