#pragma once
// The built tarvik-lp run on real files in temporary directories.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "support/test_support.h"

namespace lp_test {

struct Result {
    int status = -1;
    std::string out, err;
};

// Runs tarvik-lp with `args` in `dir`; its output is caught outside `dir`,
// so a test can see that the program wrote nothing there.
inline Result lp(const std::string& dir, const std::string& args) {
    static test::TempDir capture;
    const std::string out = capture / "out", err = capture / "err";
    const std::string command =
        "cd '" + dir + "' && '" TARVIK_BINARY_DIR "/tarvik-lp' " + args + " >'" + out + "' 2>'" + err + "'";
    const int rc = std::system(command.c_str());
    Result r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = test::read_file(out);
    r.err = test::read_file(err);
    return r;
}

// Every file under dir with its bytes.
inline std::map<std::string, std::string> contents(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        files[e.path().string()] = e.is_regular_file() ? test::read_file(e.path().string()) : "<dir>";
    return files;
}

inline int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace lp_test
