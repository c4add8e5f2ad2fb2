#pragma once
// Processes for the tests of the track's lock and of kills: one that runs,
// as another editor would, the id of one that has ended, and a program
// killed at a chosen moment.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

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

// Runs the program with these arguments (the program first) in `dir`, its
// output to nowhere, and kills it with SIGKILL once `after` has passed since
// its start, unless it ended first. How long it ran.
inline std::chrono::steady_clock::duration run_killed_after(const std::string& dir,
                                                             const std::vector<std::string>& args,
                                                             std::chrono::steady_clock::duration after) {
    using Clock = std::chrono::steady_clock;
    std::vector<char*> argv;
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);  // nothing buffered is written twice
    const auto begun = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(127);
        ::freopen("/dev/null", "w", stdout);
        ::freopen("/dev/null", "w", stderr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    while (Clock::now() - begun < after)
        if (::waitpid(pid, &status, WNOHANG) == pid) return Clock::now() - begun;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return Clock::now() - begun;
}

}  // namespace test
