#pragma once
// Shared helpers of the test suites: real temporary directories, files, game
// directories, and whole sessions of the program on the script host.

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/mtrx.h"
#include "platform/script_host.h"

namespace test {

// A real temporary directory, removed with its content at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);
// The names in a directory as stored, case and all.
std::set<std::string> names_in(const std::string& dir);
void make_dirs(const std::string& path);

// An LP file's bytes, written independently of the codec under test.
std::string lp_bytes(const std::vector<std::array<std::int32_t, 3>>& records, std::int32_t count);

// A game directory: the executable marker, "tarvik" and "tracks".
// Returns the program directory.
std::string make_game(const std::string& root, int type);

// A track inside root/tracks: its availability file and the LP files of the
// game, each holding `records` (slot k gets record values offset by k so
// the files differ, unless `same` is set).
struct TrackLayout {
    std::string trkid;
    int N = 100;
    int files = 9;                  // 9 or 10
    bool available = true;          // the trkid.txt file
    std::function<std::array<std::int32_t, 3>(int slot, int index)> value =
        [](int slot, int index) {
            return std::array<std::int32_t, 3>{100000 + 100 * index + slot, 1000 * slot, -5000 * slot};
        };
};
void make_track(const std::string& root, const TrackLayout& layout);

// Whether the tests may start the built programs. Not in the browser
// build's tests under node: its programs are .js files, and node gives a
// program neither the environment nor a broken pipe as a system does.
bool can_start_programs();
#define SKIP_UNLESS_PROGRAMS_START() \
    if (!test::can_start_programs()) GTEST_SKIP() << "programs cannot be started here"

// Runs the whole program on the script host with the key script, in dir. A
// host bound later (a reference screen) starts in another directory, so the
// run's last directory is kept.
struct Session {
    int exit_code = -1;
    std::string directory;  // the DOS layer's current directory when the run ended
    dos::ScriptHost host;
    explicit Session(std::vector<dos::ScriptEvent> events, dos::ScriptOptions options = {})
        : host(std::move(events), std::move(options)) {}
};
std::unique_ptr<Session> run_program(const std::string& dir, const std::string& script,
                                     dos::ScriptOptions options = {});

// The events of a key script; fails the test on a bad script.
std::vector<dos::ScriptEvent> keys(const std::string& script);

// Binds a script host and starts graphics, for tests of single drawing
// routines; closes graphics and unbinds at the end.
class Screen {
public:
    explicit Screen(const std::string& script = "");
    ~Screen();
    dos::ScriptHost& host() { return host_; }
    int at(int x, int y) const;

private:
    dos::ScriptHost host_;
};

// Counts the signals in a tone log: a signal is 20 tones of 5 ms from the
// base 600 (signal 1) or 1000 Hz (signal 2) and a nosound.
int count_signals(const std::vector<dos::ScriptHost::Tone>& tones, int signal);

// A built program run as a process in `dir` with these arguments and
// standard input: its exit status, standard output and standard error.
struct ProcessResult {
    int status = -1;
    std::string out, err;
};
ProcessResult run_process(const std::string& dir, const std::string& program, const std::vector<std::string>& args,
                          const std::string& input = "");
// The same for the built tarvik-headless.
ProcessResult headless(const std::string& dir, const std::vector<std::string>& args, const std::string& input = "");

}  // namespace test
