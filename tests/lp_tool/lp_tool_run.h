#pragma once
// tarvik-lp run in this process on real files in temporary directories: its
// run() with the arguments a command line gives, in the directory given,
// its standard output and error caught apart, byte for byte.

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/mtrx.h"
#include "data/txt_format.h"
#include "support/test_support.h"
#include "tarvik_lp/tool.h"

#ifndef O_BINARY
#define O_BINARY 0
#endif

namespace lp_test {

struct Result {
    int status = -1;
    std::string out, err;
};

// A standard stream sent into a file until taken back: in binary, so that
// the bytes are the tool's on every system.
class Caught {
public:
    Caught(std::FILE* stream, const std::string& path) : stream_(stream), fd_(fileno(stream)), path_(path) {
        std::fflush(stream_);
        saved_ = dup(fd_);
        const int file = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_BINARY, 0600);
        dup2(file, fd_);
        close(file);
    }
    std::string take() {
        std::fflush(stream_);
        dup2(saved_, fd_);
        close(saved_);
        return test::read_file(path_);
    }

private:
    std::FILE* stream_;
    int fd_, saved_;
    std::string path_;
};

// Runs tarvik-lp with `args` (those after its name) in the current
// directory; the output is caught outside it, so a test can see that the
// tool wrote nothing there.
inline Result run_tool(std::vector<std::string> args) {
    static test::TempDir capture;
    args.insert(args.begin(), "tarvik-lp");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Caught out(stdout, capture / "out"), err(stderr, capture / "err");
    Result r;
    r.status = lp_tool::tarvik_lp(static_cast<int>(args.size()), argv.data());
    r.out = out.take();
    r.err = err.take();
    return r;
}

// Runs tarvik-lp with the words of `args` (split at spaces, as the tests
// write them: no quotes, no patterns) in `dir`.
inline Result lp(const std::string& dir, const std::string& args) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < args.size();) {
        const std::size_t end = std::min(args.find(' ', at), args.size());
        if (end > at) words.push_back(args.substr(at, end - at));
        at = end + 1;
    }
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    Result r = run_tool(words);
    std::filesystem::current_path(before);
    return r;
}

// An export to import, race.txt of N records, beside the race.lp it would
// replace.
struct ImportFiles {
    static constexpr int N = 100;  // an LP file of 1204 bytes
    test::TempDir dir;
    std::string in = dir / "race.txt", out = dir / "race.lp";
    ImportFiles() {
        auto m = new_table();
        for (int i = 0; i < N; ++i) (*m)[i] = {60000 + 7 * i, 10 * i - 300, 10000 * (i % 9) - 40000};
        test::write_file(in, to_crlf(format_txt(*m, N)));
        test::write_file(out, "the old race.lp, which must survive");
    }
};

// Every file under dir with its bytes, by its path in dir ("out/a.txt").
inline std::map<std::string, std::string> contents(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        files[std::filesystem::relative(e.path(), dir).generic_string()] =
            e.is_regular_file() ? test::read_file(e.path().string()) : "<dir>";
    return files;
}

// Renames to the same name in other case, through a name of its own: a file
// system that ignores case takes the direct rename for none.
inline void recase(const std::string& from, const std::string& to) {
    std::filesystem::rename(from, from + ".recased");
    std::filesystem::rename(from + ".recased", to);
}

inline int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace lp_test
