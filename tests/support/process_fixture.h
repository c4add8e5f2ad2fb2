#pragma once
// Processes for the tests of the track's lock: one that runs, as another
// editor would, and the id of one that has ended.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace test {

struct RunningProcess {
    pid_t pid = 0;
    RunningProcess() {
        std::fflush(nullptr);
        pid = ::fork();
        if (pid == 0) {
            ::pause();
            ::_exit(0);
        }
    }
    ~RunningProcess() { stop(); }
    void stop() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = 0;
    }
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;
};

inline pid_t ended_process() {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

}  // namespace test
