#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/png.h"
#include "support/test_support.h"

namespace {

struct Result {
    int status = -1;
    std::string out, err;
};

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the built tarvik-headless in `dir` with these arguments and standard input.
Result headless(const std::string& dir, const std::vector<std::string>& args, const std::string& input = "") {
    test::TempDir io;
    test::write_file(io / "in", input);
    // Built by appending: GCC 12 warns falsely on a literal + string at -O3.
    std::string command = "cd ";
    command.append(quoted(dir)).append(" && ").append(quoted(std::string(TARVIK_BINARY_DIR) + "/tarvik-headless"));
    for (const auto& a : args) command.append(" ").append(quoted(a));
    command.append(" <").append(quoted(io / "in")).append(" >").append(quoted(io / "out"));
    command.append(" 2>").append(quoted(io / "err"));
    Result r;
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = test::read_file(io / "out");
    r.err = test::read_file(io / "err");
    return r;
}

// A program directory whose game directory has no game in it.
std::string program_dir(const test::TempDir& root) {
    test::make_dirs(root / "tarvik");
    return root / "tarvik";
}

TEST(Headless, KeysRunningOutEndWithThreeAndTheShotsAreWritten) {
    SKIP_UNLESS_PROGRAMS_START();
    struct Case {
        std::vector<std::string> args;
        std::string input;
    };
    const Case cases[] = {
        {{"--keys", "../keys", "--shots", "../shots"}, ""},
        {{"--keys=-", "--shots=../shots", "--realtime"}, "# one shot\nSHOT\n"},
    };
    for (const Case& c : cases) {
        test::TempDir root;
        const std::string dir = program_dir(root);
        test::write_file(root / "keys", "SHOT");
        const Result r = headless(dir, c.args, c.input);
        EXPECT_EQ(r.status, 3) << c.args[0];
        EXPECT_EQ(r.err, "tarvik-headless: key script ended\n");

        // The same keys in-process give the same pictures.
        auto s = test::run_program(dir, "SHOT");
        ASSERT_EQ(s->host.shots().size(), 1u);
        EXPECT_EQ(test::read_file(root / "shots/shot-001.png"), dos::encode_png(s->host.shots()[0]));
        EXPECT_EQ(test::read_file(root / "shots/last.png"), dos::encode_png(s->host.last_screen()));
        EXPECT_FALSE(test::file_exists(root / "shots/shot-002.png"));
    }

    // Without --keys there are no keys.
    test::TempDir root;
    const Result r = headless(program_dir(root), {});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "tarvik-headless: key script ended\n");
}

TEST(Headless, ToneLogAndConsoleOfARefusedKeyAndEsc) {
    SKIP_UNLESS_PROGRAMS_START();
    // No game found: the manual choice refuses "x" with a signal and ESC ends the run.
    test::TempDir root;
    const std::string dir = program_dir(root);
    test::write_file(root / "keys", "x ESC");
    const Result r = headless(dir, {"--keys", "../keys", "--tones", "../tones.txt", "--shots", "../shots"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("This session was not a big one.\nSee you next time...\n\n"), std::string::npos) << r.out;

    std::istringstream lines(test::read_file(root / "tones.txt"));
    std::vector<dos::ScriptHost::Tone> tones;
    for (std::string line; std::getline(lines, line);) {
        // "MS HZ": two whole numbers and one blank.
        const std::size_t blank = line.find(' ');
        ASSERT_TRUE(blank != std::string::npos && blank > 0 && blank + 1 < line.size()) << line;
        ASSERT_EQ(line.find_first_not_of("0123456789 "), std::string::npos) << line;
        ASSERT_EQ(line.find(' ', blank + 1), std::string::npos) << line;
        tones.push_back({std::stoull(line.substr(0, blank)), std::stoi(line.substr(blank + 1))});
    }
    EXPECT_EQ(test::count_signals(tones, 1), 1);
    for (std::size_t i = 1; i < tones.size(); ++i) EXPECT_GE(tones[i].ms, tones[i - 1].ms);

    auto s = test::run_program(dir, "x ESC");
    EXPECT_EQ(s->host.tone_log(), test::read_file(root / "tones.txt"));
    EXPECT_EQ(test::read_file(root / "shots/last.png"), dos::encode_png(s->host.last_screen()));
}

TEST(Headless, UsageErrorsAndBadScriptsGiveTwo) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir root;
    const std::string dir = program_dir(root);
    test::write_file(root / "bad.keys", "a\nFOO\n");
    test::write_file(root / "shots", "a file where the directory should be");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--keys"}, "--keys needs a value"},
        {{"--tones="}, "--tones needs a value"},
        {{"--keys", "../missing.keys"}, "cannot read the key script ../missing.keys"},
        {{"--keys", "../bad.keys"}, "../bad.keys: line 2: unknown token: FOO"},
        {{"--shots", "../shots"}, "cannot create the directory ../shots"},
    };
    for (const Case& c : cases) {
        const Result r = headless(dir, c.args);
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_EQ(r.err.rfind("tarvik-headless: " + std::string(c.message), 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // one line
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
