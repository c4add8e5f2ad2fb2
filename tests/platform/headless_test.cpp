/*
 * Starts tarvik-headless as a process of its own and checks what a caller sees of it: the exit
 * status, standard output, the error text and the files it leaves. The tests work in a temporary
 * root and pass paths beginning with "../", which lead from the program directory back to that
 * root. Two of them then run the same keys inside the test process and expect the same pictures or
 * tone log, byte for byte. Status 3 means the script ran out, 2 that arguments or a script were
 * refused, and 1 is what the run ended by ESC gives.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/png.h"
#include "tarvik_version.h"
#include "support/test_support.h"

namespace {

using Result = test::ProcessResult;
using test::headless;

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
    // The first case passes each value as a separate argument and reads the keys from a file; the
    // second joins them with "=" and reads standard input through "-". Both scripts come to a
    // single SHOT, so the same checks fit both.
    const Case cases[] = {
        {{"--keys", "../keys", "--shots", "../shots"}, ""},
        {{"--keys=-", "--shots=../shots", "--realtime"}, "# one shot\nSHOT\n"},
    };
    for (const Case& c : cases) {
        // A new root for each case, so that a picture found below cannot be left over from the
        // case before.
        test::TempDir root;
        const std::string dir = program_dir(root);
        test::write_file(root / "keys", "SHOT");
        const Result r = headless(dir, c.args, c.input);
        EXPECT_EQ(r.status, 3) << c.args[0];
        EXPECT_EQ(r.err, "tarvik-headless: key script ended\n");

        // The same keys in-process give the same pictures.
        auto s = test::run_program(dir, "SHOT");
        // Has to stop the test on a wrong count, because the next line indexes the first shot.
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
        // Both parts must have at least one character, since stoull and stoi throw on empty text.
        // For "1005 0" the blank is at 4 and the size is 6, so 0 < 4 and 5 < 6 hold.
        ASSERT_TRUE(blank != std::string::npos && blank > 0 && blank + 1 < line.size()) << line;
        ASSERT_EQ(line.find_first_not_of("0123456789 "), std::string::npos) << line;
        ASSERT_EQ(line.find(' ', blank + 1), std::string::npos) << line;
        tones.push_back({std::stoull(line.substr(0, blank)), std::stoi(line.substr(blank + 1))});
    }
    EXPECT_EQ(test::count_signals(tones, 1), 1);
    // Equal times are allowed, as two tones may follow each other without a pause between them.
    for (std::size_t i = 1; i < tones.size(); ++i) EXPECT_GE(tones[i].ms, tones[i - 1].ms);

    auto s = test::run_program(dir, "x ESC");
    // The two logs can agree exactly because neither run is in real time: the clock starts at 0
    // and moves only by pauses and waits.
    EXPECT_EQ(s->host.tone_log(), test::read_file(root / "tones.txt"));
    EXPECT_EQ(test::read_file(root / "shots/last.png"), dos::encode_png(s->host.last_screen()));
}

TEST(Headless, UsageErrorsAndBadScriptsGiveTwo) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir root;
    const std::string dir = program_dir(root);
    test::write_file(root / "bad.keys", "a\nFOO\n");
    // A plain file under this name makes creating the directory fail.
    test::write_file(root / "shots", "a file where the directory should be");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // 20260229 has the right form but names no day, 2026 not being a leap year.
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--keys"}, "--keys needs a value"},
        {{"--tones="}, "--tones needs a value"},
        {{"--keys", "../missing.keys"}, "cannot read the key script ../missing.keys"},
        {{"--keys", "../bad.keys"}, "../bad.keys: line 2: unknown token: FOO"},
        {{"--shots", "../shots"}, "cannot create the directory ../shots"},
        {{"--now", "20260229-120000"}, "--now needs a time as YYYYMMDD-HHMMSS, not 20260229-120000"},
        {{"--now=2026-12-22"}, "--now needs a time as YYYYMMDD-HHMMSS"},
    };
    for (const Case& c : cases) {
        const Result r = headless(dir, c.args);
        EXPECT_EQ(r.status, 2) << c.args[0];
        // rfind from position 0 tests for a prefix, so a message in the table may leave off its
        // end, as the last one does.
        EXPECT_EQ(r.err.rfind("tarvik-headless: " + std::string(c.message), 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // one line
        EXPECT_EQ(r.out, "");
    }
}

TEST(Headless, HelpAndVersion) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir root;
    const Result version = headless(root.path(), {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("tarvik-headless ") + TARVIK_VERSION + "\n");

    for (const char* arg : {"--help", "-h"}) {
        const Result help = headless(root.path(), {arg});
        EXPECT_EQ(help.status, 0) << arg;
        EXPECT_EQ(help.err, "") << arg;
        EXPECT_EQ(help.out.rfind("usage: tarvik-headless ", 0), 0u) << help.out;
        // Every option, and the key script's tokens in brief.
        for (const char* word : {"--keys", "--shots", "--tones", "--realtime", "--game", "--track", "--lp", "--txt",
                                 "--version", "ESC", "ENTER", "PGUP", "F10", "ALT-A", "CTRL-Z", "BYTE", "T*n", "WAIT",
                                 "SHOT", "CLOSE", "CLICK", "CTRL-WHEEL", "\"text\"", "#"})
            EXPECT_NE(help.out.find(word), std::string::npos) << word;
    }
    // Nothing of the program ran: no program directory, no console.
    EXPECT_TRUE(std::filesystem::is_empty(root.path()));
}

}  // namespace
