#pragma once
// Child processes for the tests of the tarvik program: the program itself,
// an X server, and the X tools that drive and capture its window.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

extern char** environ;

namespace sdltest {

// This process's environment without the named variables, plus `add`.
inline std::vector<std::string> environment(std::initializer_list<std::string> drop, const std::vector<std::string>& add = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool dropped = false;
        for (const auto& d : drop) dropped = dropped || name == d;
        for (const auto& a : add) dropped = dropped || name == a.substr(0, a.find('='));
        if (!dropped) env.push_back(entry);
    }
    env.insert(env.end(), add.begin(), add.end());
    return env;
}

// The full path of a program on PATH, or empty.
inline std::string on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// A started process, killed by its id if the test leaves it running.
class Child {
public:
    // argv[0] is a path. stdout and stderr go to the files given (empty:
    // /dev/null); keep_fd stays open in the child.
    Child(const std::vector<std::string>& argv, const std::string& dir, const std::vector<std::string>& env,
          const std::string& out = "", const std::string& err = "", int keep_fd = -1) {
        std::vector<char*> args, envp;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const int out_fd = open(out.empty() ? "/dev/null" : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int err_fd = open(err.empty() ? "/dev/null" : err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int in_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
        pid_ = fork();
        if (pid_ == 0) {
            if (!dir.empty() && ::chdir(dir.c_str()) != 0) _exit(126);
            dup2(in_fd, 0);
            dup2(out_fd, 1);
            dup2(err_fd, 2);
            if (keep_fd >= 0) fcntl(keep_fd, F_SETFD, 0);
            execve(args[0], args.data(), envp.data());
            _exit(127);
        }
        close(out_fd);
        close(err_fd);
        close(in_fd);
    }
    ~Child() {
        if (running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    bool running() {
        if (pid_ <= 0 || status_) return false;
        int st = 0;
        if (waitpid(pid_, &st, WNOHANG) == pid_) status_ = st;
        return !status_;
    }
    // The exit code, or nothing when it has not ended in time (or ended by a signal).
    std::optional<int> wait(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (running() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!status_ || !WIFEXITED(*status_)) return std::nullopt;
        return WEXITSTATUS(*status_);
    }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

struct Result {
    std::optional<int> code;  // nothing when it did not end in time
    std::string out, err;
};

// Runs a program to its end (at most `timeout`) and gives what it wrote.
inline Result run(const std::vector<std::string>& argv, const std::string& dir, const std::vector<std::string>& env,
                  std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    test::TempDir io;
    Result r;
    {
        Child child(argv, dir, env, io / "out", io / "err");
        r.code = child.wait(timeout);
    }
    r.out = test::read_file(io / "out");
    r.err = test::read_file(io / "err");
    return r;
}

}  // namespace sdltest
