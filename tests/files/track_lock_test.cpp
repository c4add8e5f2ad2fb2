#include "files/track_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "data/journal.h"
#include "platform/os_files.h"
#include "platform/processes.h"
#include "support/process_fixture.h"
#include "support/test_support.h"

namespace {

std::string lock_text(unsigned long pid, const std::string& started, const std::string& since) {
    return "tarvik lock\npid " + std::to_string(pid) + "\nstarted " + started + "\nhost " + dos::os::host_name() +
           "\nsince " + since + "\n";
}

// Editors that all find one stale lock at the same moment: exactly one of
// them may come away holding the track. Each taker is a process of its own
// (a lock of this very process counts as an earlier run's), let go at once
// by a byte each on one pipe, and keeps what it took until another pipe
// closes, when every taker has answered.
TEST(TrackLock, OfTakersRacingForAStaleLockOneHoldsIt) {
    SKIP_UNLESS_PROGRAMS_START();
    const unsigned long me = dos::os::process_id();
    if (!dos::os::process_start_time(me)) GTEST_SKIP() << "this system does not tell a process's start";
    constexpr int TAKERS = 6, ROUNDS = 25;
    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        test::TempDir dir;
        test::make_dirs(dir / "journal");
        // This process under a start it never had: a process that ended.
        test::write_file(dir / "journal/indy.lock", lock_text(me, "1", "20261222-053900"));
        int go[2], answers[2], done[2];
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(answers), 0);
        ASSERT_EQ(::pipe(done), 0);
        std::vector<pid_t> takers;
        std::fflush(nullptr);
        for (int k = 0; k < TAKERS; ++k) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(go[1]);
                ::close(done[1]);
                char byte = 0;
                if (::read(go[0], &byte, 1) != 1) ::_exit(1);
                const TrackLock lock = take_track_lock(dir.path(), "indy", "20261222-060000");
                const char outcome = lock.outcome == LockOutcome::HELD ? 'h' : lock.outcome == LockOutcome::NONE ? 'n' : 't';
                if (::write(answers[1], &outcome, 1) != 1) ::_exit(1);
                while (::read(done[0], &byte, 1) > 0) {
                }
                ::_exit(0);
            }
            ASSERT_GT(pid, 0);
            takers.push_back(pid);
        }
        ::close(go[0]);
        ::close(answers[1]);
        ::close(done[0]);
        const std::string start(TAKERS, 'x');
        ASSERT_EQ(::write(go[1], start.data(), start.size()), static_cast<ssize_t>(start.size()));
        std::string outcomes;
        char c;
        while (outcomes.size() < TAKERS && ::read(answers[0], &c, 1) == 1) outcomes += c;
        ::close(go[1]);
        ::close(answers[0]);
        ::close(done[1]);
        for (const pid_t pid : takers) ::waitpid(pid, nullptr, 0);

        ASSERT_EQ(outcomes.size(), static_cast<std::size_t>(TAKERS));
        EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), 't'), 1) << outcomes;
        EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), 'h'), TAKERS - 1) << outcomes;
        const auto holder = read_lock(dir / "journal/indy.lock");
        ASSERT_TRUE(holder);
        EXPECT_NE(std::find(takers.begin(), takers.end(), static_cast<pid_t>(holder->pid)), takers.end());
    }
}

// A taker cut off between its mark and the lock's removal: the mark of one
// that ended is taken over with the lock; one of a taker still at work
// leaves the track held. No mark outlives a takeover.
TEST(TrackLock, TheMarkOfATakerCutOffIsTakenOverAndOneAtWorkIsHeeded) {
    SKIP_UNLESS_PROGRAMS_START();
    if (!dos::os::process_start_time(dos::os::process_id())) GTEST_SKIP() << "this system does not tell a process's start";
    test::RunningProcess working;
    const unsigned long running = static_cast<unsigned long>(working.pid);
    const std::string started = dos::os::process_start_time(running).value_or("");
    const unsigned long ended = static_cast<unsigned long>(test::ended_process());
    const struct {
        const char* what;
        unsigned long taker;
        LockOutcome outcome;
    } cases[] = {
        {"a taker that ended", ended, LockOutcome::TOOK_OVER},
        {"a taker at work", running, LockOutcome::HELD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        test::make_dirs(dir / "journal");
        const std::string stale = lock_text(ended, started, "20261222-053900");
        test::write_file(dir / "journal/indy.lock", stale);
        char crc[9];
        std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(journal::crc32(stale)));
        const std::string mark = dir / ("journal/indy.lock.taking-" + std::string(crc));
        test::write_file(mark, lock_text(c.taker, started, "20261222-060000"));

        TrackLock lock = take_track_lock(dir.path(), "indy", "20261222-061500");
        EXPECT_EQ(lock.outcome, c.outcome);
        if (c.outcome == LockOutcome::HELD) {
            EXPECT_EQ(test::read_file(dir / "journal/indy.lock"), stale);
            EXPECT_TRUE(test::file_exists(mark));
        } else {
            EXPECT_EQ(read_lock(dir / "journal/indy.lock")->pid, dos::os::process_id());
            EXPECT_EQ(dos::os::list_directory(dir / "journal").value_or(std::vector<std::string>{}),
                      std::vector<std::string>{"indy.lock"});
        }
        release_track_lock(lock);
    }
}

// A page's lock tells no start: a tab that holds the tabs' lock of the
// track takes over one its own browser left (or a page from before pages
// named their browser, "emscripten"), never another browser's on the same
// folder, whose tabs' locks it cannot see; a native editor takes none.
TEST(TrackLock, APageTakesOverOnlyALockItsOwnBrowserLeft) {
    const struct {
        const char* host;
        dos::TabLock::Outcome tab;
        LockOutcome outcome;
    } cases[] = {
        // Taken without a word, as a closed window leaves none.
        {"", dos::TabLock::TAKEN, LockOutcome::TAKEN},  // this host's name
        {"emscripten", dos::TabLock::TAKEN, LockOutcome::TAKEN},
        {"browser-other", dos::TabLock::TAKEN, LockOutcome::HELD},
        {"emscripten", dos::TabLock::NONE, LockOutcome::HELD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.host) + (c.tab == dos::TabLock::TAKEN ? " in a tab" : " natively"));
        test::TempDir dir;
        test::make_dirs(dir / "journal");
        const std::string host = *c.host ? c.host : dos::os::host_name();
        const std::string left = "tarvik lock\npid 42\nstarted \nhost " + host + "\nsince 20261222-053900\n";
        test::write_file(dir / "journal/indy.lock", left);

        TrackLock lock = take_track_lock(dir.path(), "indy", "20261222-061500", dos::TabLock{c.tab, {}});
        EXPECT_EQ(lock.outcome, c.outcome);
        if (c.outcome == LockOutcome::HELD) EXPECT_EQ(test::read_file(dir / "journal/indy.lock"), left);
        else EXPECT_EQ(read_lock(dir / "journal/indy.lock")->pid, dos::os::process_id());
        release_track_lock(lock);
    }
}

}  // namespace
