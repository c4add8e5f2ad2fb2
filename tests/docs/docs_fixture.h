#pragma once
// Helpers of the documentation tests: the manual's text, the built programs
// run through the shell, and a fresh sample game.

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/test_support.h"

namespace docs {

inline const std::string SOURCE = TARVIK_SOURCE_DIR;
inline const std::string BINARY = TARVIK_BINARY_DIR;

inline std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The exit status of a shell command.
inline int shell(const std::string& command) {
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// What a shell command writes to standard output and standard error, in dir.
inline std::string shell_output(const std::string& dir, const std::string& command) {
    test::TempDir io;
    shell("cd " + quoted(dir) + " && { " + command + " ; } >" + quoted(io / "out") + " 2>&1");
    return test::read_file(io / "out");
}

// A fresh sample game in dir (which must not exist yet); false when
// tarvik-lp made none.
inline bool make_sample_game(const std::string& dir) {
    return shell(quoted(BINARY + "/tarvik-lp") + " demo " + quoted(dir) + " >/dev/null") == 0 &&
           test::file_exists(dir + "/tarvik");
}

inline std::string manual() { return test::read_file(SOURCE + "/docs/manual.md"); }

// The text of the manual's section under this heading line ("## Name"), up to
// the next heading of the same level or higher; empty when there is none.
inline std::string section(const std::string& text, const std::string& heading) {
    const std::size_t at = text.find("\n" + heading + "\n");
    if (at == std::string::npos) return "";
    const std::string level = heading.substr(0, heading.find(' '));
    std::size_t end = at + 1;
    for (;;) {
        end = text.find("\n#", end + 1);
        if (end == std::string::npos) break;
        const std::size_t hashes = text.find_first_not_of('#', end + 1) - (end + 1);
        if (hashes <= level.size()) break;
    }
    return text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at);
}

}  // namespace docs
