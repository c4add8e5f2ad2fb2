#pragma once
// The built tarvik-lp started as a program, for what only a process shows:
// its exit status through a shell, its standard streams as a program's.

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "lp_tool/lp_tool_run.h"
#include "support/test_support.h"

namespace lp_test {

// Runs the program with `args` in `dir` through the shell, after `prefix`
// (shell commands such as a ulimit); its output is caught outside `dir`.
inline Result program(const std::string& dir, const std::string& args, const std::string& prefix = "") {
    static test::TempDir capture;
    const std::string out = capture / "out", err = capture / "err";
    const std::string command =
        prefix + "cd '" + dir + "' && '" TARVIK_BINARY_DIR "/tarvik-lp' " + args + " >'" + out + "' 2>'" + err + "'";
    const int rc = std::system(command.c_str());
    Result r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = test::read_file(out);
    r.err = test::read_file(err);
    return r;
}

}  // namespace lp_test
