// Saves cut off by SIGKILL: a real tarvik-headless process saving the LP
// files and exports of a track is killed at random moments of the save.
// Every file is then wholly old or wholly new, every backup wholly the old
// file, and the next opening of the track leaves no temporary behind.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "data/mtrx.h"
#include "data/txt_format.h"
#include "flow/tree_fixture.h"
#include "support/process_fixture.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int N = 2420;  // the largest files: the longest save
const std::string TRACK = "tracks/austral/";
const char* const KEYS = "a l ESC SPACE";

// A game whose files all change with a save: one record more than N in
// each LP file, old exports.
struct Game : test::ChangingAustral {
    test::Tree old_files, new_files;  // by path under root
    Game() : ChangingAustral(N, "old export ") {
        for (int k = 1; k <= 9; ++k) {
            const std::string lp = TRACK + filenames[k], txt = TRACK + "tarvik/" + filenames2[k];
            old_files[lp] = test::read_file(root / lp);
            old_files[txt] = test::read_file(root / txt);
            new_files[lp] = test::saved_lp(k, N);
            auto m = new_table();
            for (int i = 0; i < N; ++i) (*m)[i] = test::record_of(k, i);
            new_files[txt] = to_crlf(format_txt(*m, N));
        }
        test::write_file(root / "keys", KEYS);
    }
};

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Starts the save; once its backup set appears (the save has begun), waits
// `after` and kills it. The time from the set's appearance to the end of the
// process when `after` is long enough for it to end by itself.
Clock::duration save_killed_after(const Game& g, Clock::duration after) {
    const std::string headless = std::string(TARVIK_BINARY_DIR) + "/tarvik-headless";
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(g.program.c_str()) != 0) ::_exit(127);
        ::freopen("/dev/null", "w", stdout);
        ::execl(headless.c_str(), headless.c_str(), "--keys", "../keys", "--now", "20261222-093015", (char*)nullptr);
        ::_exit(127);
    }
    const std::string set = g.program + "/backups/austral";
    int status = 0;
    while (!exists(set))
        if (::waitpid(pid, &status, WNOHANG) == pid) return Clock::duration::zero();
    const auto begun = Clock::now();
    while (Clock::now() - begun < after)
        if (::waitpid(pid, &status, WNOHANG) == pid) return Clock::now() - begun;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return Clock::now() - begun;
}

TEST(SaveKill, EveryFileIsWhollyOldOrNewAndTheNextOpeningLeavesNothing) {
    SKIP_UNLESS_PROGRAMS_START();
    // The save undisturbed, for its length.
    Clock::duration save{};
    {
        Game g;
        save = save_killed_after(g, std::chrono::seconds(30));
        ASSERT_GT(save.count(), 0);
        const test::Tree after = test::game_files(g.root.path());
        for (const auto& [path, bytes] : g.new_files) EXPECT_EQ(after.at(path), bytes) << path;
    }
    std::mt19937 rng(13);
    std::uniform_int_distribution<long long> moment(0, std::chrono::duration_cast<std::chrono::microseconds>(save).count());
    for (int run = 0; run < 30; ++run) {
        Game g;
        const auto at = std::chrono::microseconds(moment(rng));
        save_killed_after(g, at);
        SCOPED_TRACE("killed " + std::to_string(at.count()) + " us into the save");

        const test::Tree after = test::game_files(g.root.path());
        int temporaries = 0;
        for (const auto& [path, bytes] : after) {
            if (path.find(".tmp-") != std::string::npos) {
                ++temporaries;
                continue;
            }
            if (!g.old_files.count(path)) continue;
            EXPECT_TRUE(bytes == g.old_files.at(path) || bytes == g.new_files.at(path)) << path;
        }
        // A backup is the old file, whole, or a temporary of one (or a set's list).
        const std::string sets = g.program + "/backups/austral";
        for (const auto& [path, bytes] : test::snapshot(g.root.path())) {
            if (path.rfind("tarvik/backups/austral/", 0) != 0 || bytes == "<dir>") continue;
            const std::string name = path.substr(path.find('/', 23) + 1);  // inside the set
            if (name.find(".tmp-") != std::string::npos || name == "files.lst") continue;
            EXPECT_EQ(bytes, g.old_files.at(TRACK + name)) << path;
        }

        // Opened again and left without saving: no temporary anywhere.
        EXPECT_EQ(test::run_program(g.program, "a l ESC ESC")->exit_code, 0);
        for (const auto& [path, bytes] : test::snapshot(g.root.path())) {
            EXPECT_EQ(path.find(".tmp-"), std::string::npos) << path << " (" << temporaries << " after the kill)";
            EXPECT_EQ(path.find(".part"), std::string::npos) << path << ": a set left unfinished";
        }
        const test::Tree reopened = test::game_files(g.root.path());
        for (const auto& [path, bytes] : after)
            if (path.find(".tmp-") == std::string::npos) {
                EXPECT_EQ(reopened.at(path), bytes) << path;
            }
    }
}

// A restore cut off by SIGKILL: every file of the track old or new, and at
// most the 20 newest sets besides the original, then and after the next
// opening.
TEST(SaveKill, ARestoreCutOffLeavesEveryFileOldOrNewAndNoMoreSets) {
    SKIP_UNLESS_PROGRAMS_START();
    const std::string lp_tool = std::string(TARVIK_BINARY_DIR) + "/tarvik-lp";
    // Game g, its 20 sets, and the restore started: killed after `after`
    // unless it ended first; how long it ran.
    const auto restore_killed_after = [&](const Game& g, Clock::duration after) {
        const std::string sets = g.program + "/backups/austral";
        for (int k = 1; k <= 20; ++k) {
            const std::string set = sets + "/200001" + std::to_string(10 + k) + "-120000";
            test::make_dirs(set + "/tarvik");
            for (const auto& [path, bytes] : g.new_files) test::write_file(set + "/" + path.substr(TRACK.size()), bytes);
        }
        return test::run_killed_after(g.program, {lp_tool, "restore", g.root.path(), "austral", "20000130-120000"},
                                      after);
    };
    Clock::duration whole{};
    {
        Game g;
        whole = restore_killed_after(g, std::chrono::seconds(30));
        EXPECT_TRUE(test::game_files(g.root.path()).at(TRACK + "race.lp") == g.new_files.at(TRACK + "race.lp"));
    }
    std::mt19937 rng(29);
    std::uniform_int_distribution<long long> moment(0, std::chrono::duration_cast<std::chrono::microseconds>(whole).count());
    for (int run = 0; run < 20; ++run) {
        Game g;
        // The newest of 20 sets holds the files as a save writes them.
        const std::string sets = g.program + "/backups/austral";
        const auto at = std::chrono::microseconds(moment(rng));
        restore_killed_after(g, at);
        SCOPED_TRACE("killed " + std::to_string(at.count()) + " us into the restore");

        const auto check = [&] {
            const test::Tree now = test::game_files(g.root.path());
            for (const auto& [path, bytes] : g.old_files)
                EXPECT_TRUE(now.at(path) == bytes || now.at(path) == g.new_files.at(path)) << path;
            std::size_t stamped = 0;
            for (const std::string& name : test::names_in(sets))
                if (name != "original" && name.find(".part") == std::string::npos) ++stamped;
            EXPECT_LE(stamped, 20u);
        };
        check();
        EXPECT_EQ(test::run_program(g.program, "a l ESC ESC")->exit_code, 0);
        check();
        for (const std::string& name : test::names_in(sets)) EXPECT_EQ(name.find(".part"), std::string::npos) << name;
    }
}

}  // namespace

