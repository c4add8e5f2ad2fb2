#include "files/track_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/os_files.h"
#include "platform/processes.h"
#include "support/test_support.h"

namespace {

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
        test::write_file(dir / "journal/indy.lock", "tarvik lock\npid " + std::to_string(me) + "\nstarted 1\nhost " +
                                                        dos::os::host_name() + "\nsince 20261222-053900\n");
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

}  // namespace
