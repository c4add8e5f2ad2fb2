/*
 * Builds the surroundings a test needs, runs the program in them and gives back what it did.
 * Temporary directories hold the game and track files written here; the program then runs either
 * in-process, with a script host bound for the length of the run, or as a child process through
 * the shell with its streams in files. Paths given to the file helpers pass through one UTF-8
 * conversion. The in-process helpers share the one bound host, so each unbinds it when done.
 */
#include "support/test_support.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "flow/run.h"
#include "platform/dosfile.h"
#include "platform/graphics.h"
#include "platform/program_exit.h"

namespace fs = std::filesystem;

namespace test {

namespace {

// Paths are UTF-8, as in the program; a plain string would be read in the
// ANSI code page on Windows.
fs::path host(const std::string& path) { return fs::path(std::u8string(path.begin(), path.end())); }

}  // namespace

// Eight random hex digits make the name. After a hundred attempts without a new directory it
// throws.
TempDir::TempDir() {
    // A new directory of a random name, as mkdtemp makes, on Windows too.
    std::random_device random;
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "tarvik-test-%08x", static_cast<unsigned>(random()));
        std::error_code ec;
        // False also when the name is already taken, so another test's directory is never adopted;
        // the loop draws a new name.
        if (fs::create_directory(base / name, ec)) {
            path_ = (base / name).string();
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary directory in " + base.string());
}

// Errors go into ec, as a destructor must not throw. Each entry gets its permissions back before
// the iterator moves on, so a directory closed to its owner can be entered and emptied.
TempDir::~TempDir() {
    std::error_code ec;
    // Restore write permission that a test may have taken away.
    for (auto it = fs::recursive_directory_iterator(host(path_), ec); !ec && it != fs::end(it); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(host(path_), ec);
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(host(path), std::ios::binary);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

// A file that is missing or cannot be opened reads as an empty string, which lets tests poll for
// output not yet written.
std::string read_file(const std::string& path) {
    std::ifstream in(host(path), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool can_start_programs() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
}

bool file_exists(const std::string& path) { return fs::exists(host(path)); }

// Bare names of files and directories alike, without descending; throws when dir cannot be opened.
std::set<std::string> names_in(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(host(dir))) names.insert(entry.path().filename().string());
    return names;
}

void make_dirs(const std::string& path) { fs::create_directories(host(path)); }

// Little-endian whatever the machine: 258 becomes 02 01 00 00. The unsigned copy keeps negative
// values well defined: -1 becomes four FF bytes.
static void put32(std::string& s, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int b = 0; b < 4; ++b) s.push_back(static_cast<char>((u >> (8 * b)) & 0xFF));
}

// The count is written as given, not taken from records, so a test can make a file whose header
// disagrees with its content. Two records give 4 + 2 * 12 = 28 bytes.
std::string lp_bytes(const std::vector<std::array<std::int32_t, 3>>& records, std::int32_t count) {
    std::string s;
    put32(s, count);
    for (const auto& r : records)
        for (auto v : r) put32(s, v);
    return s;
}

// A type outside 0 to 2 leaves the game without an executable. The root must exist already, since
// the executable is written before any directory is made. Returns the directory to run the program
// in.
std::string make_game(const std::string& root, int type) {
    static const char* exe[] = {"indycar.exe", "nascar.exe", "nascar2.exe"};
    if (type >= 0 && type <= 2) write_file(root + "/" + exe[type], "MZ");
    make_dirs(root + "/tarvik");
    make_dirs(root + "/tracks");
    return root + "/tarvik";
}

void make_track(const std::string& root, const TrackLayout& layout) {
    std::string dir = root + "/tracks/" + layout.trkid;
    make_dirs(dir);
    if (layout.available) write_file(dir + "/" + layout.trkid + ".txt", "track\r\n");
    // Slots count from 1, so filenames[0] is not written; records within a slot count from 0.
    for (int slot = 1; slot <= layout.files; ++slot) {
        std::vector<std::array<std::int32_t, 3>> recs;
        for (int i = 0; i < layout.N; ++i) recs.push_back(layout.value(slot, i));
        write_file(dir + "/" + filenames[slot], lp_bytes(recs, layout.N));
    }
}

// A script that does not parse fails the test but does not stop it: the run goes on with no keys.
std::vector<dos::ScriptEvent> keys(const std::string& script) {
    std::string error;
    auto events = dos::parse_key_script(script, error);
    EXPECT_TRUE(events.has_value()) << error;
    return events.value_or(std::vector<dos::ScriptEvent>{});
}

// The host must be bound before the program runs, and the directory the program ended in is read
// before it is unbound. The session outlives the run, so the test can look into its host
// afterwards.
std::unique_ptr<Session> run_program(const std::string& dir, const std::string& script, dos::ScriptOptions options) {
    auto s = std::make_unique<Session>(keys(script), std::move(options));
    dos::bind_host(&s->host);
    dos::set_current_directory(dir);
    s->exit_code = run();
    s->directory = dos::current_directory();
    dos::bind_host(nullptr);
    return s;
}

Screen::Screen(const std::string& script) : host_(keys(script)) {
    dos::bind_host(&host_);
    int gd = dos::VGA, gm = dos::VGAHI;
    dos::initgraph(&gd, &gm, "");
}

// The reverse of the constructor: graphics close while the host is still bound.
Screen::~Screen() {
    dos::closegraph();
    dos::bind_host(nullptr);
}

int Screen::at(int x, int y) const { return dos::getpixel(x, y); }

// A signal is twenty tones of 5 ms each and then silence (0 Hz). Signal 1 runs 700, 800, 900, 1000
// Hz and so on down to 650; any other number takes the base 1000, so it starts at 1100.
int count_signals(const std::vector<dos::ScriptHost::Tone>& tones, int signal) {
    static const int offsets[20] = {100, 200, 300, 400, 400, 300, 300, 300, 300, 300,
                                    300, 300, 300, 300, 300, 250, 200, 150, 100, 50};
    const int base = signal == 1 ? 600 : 1000;
    int found = 0;
    // The entry after the twenty tones is read too, for the last tone's length and the silence, so
    // fewer than 21 entries hold no signal.
    for (std::size_t i = 0; i + 20 < tones.size(); ++i) {
        bool match = true;
        for (int k = 0; k < 20 && match; ++k) {
            match = tones[i + k].hz == base + offsets[k] &&
                    tones[i + k + 1].ms - tones[i + k].ms == 5;
        }
        if (match && tones[i + 20].hz == 0) {
            ++found;
            // With the loop's own step this goes past the silence as well, so no entry counts
            // towards two signals.
            i += 20;
        }
    }
    return found;
}

// Child processes through the POSIX shell; the Windows test programs leave
// out the tests that start them (CMakeLists.txt).
#ifndef _WIN32
namespace {

// Nothing is special to the shell within single quotes but the quote itself, which is closed,
// escaped and reopened: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace

// A relative program path is looked up from dir, as cd comes first; if cd fails, the program is
// not started and the status is the shell's. Input comes from a file, so the child meets its end
// instead of waiting at a terminal.
ProcessResult run_process(const std::string& dir, const std::string& program, const std::vector<std::string>& args,
                          const std::string& input) {
    TempDir io;
    write_file(io / "in", input);
    // Built by appending: GCC 12 warns falsely on a literal + string at -O3.
    std::string command = "cd ";
    command.append(quoted(dir)).append(" && ").append(quoted(program));
    for (const auto& a : args) command.append(" ").append(quoted(a));
    command.append(" <").append(quoted(io / "in")).append(" >").append(quoted(io / "out"));
    command.append(" 2>").append(quoted(io / "err"));
    ProcessResult r;
    const int raw = std::system(command.c_str());
    // The upper bits of the raw value hold the exit code; -1 stands for a shell that could not be
    // started or did not exit normally.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = read_file(io / "out");
    r.err = read_file(io / "err");
    return r;
}

ProcessResult headless(const std::string& dir, const std::vector<std::string>& args, const std::string& input) {
    return run_process(dir, std::string(TARVIK_BINARY_DIR) + "/tarvik-headless", args, input);
}
#endif

}  // namespace test
