// Saves that fail part-way, through the whole program: the exit menu's LP
// and TXT writing on a disk that fills up, a flush or a rename that fails,
// a file that cannot be created. Every old file keeps its bytes, the user is
// told and kept in the menu, and no half-written or temporary file remains.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/txt_format.h"
#include "flow/flow_fixture.h"
#include "flow/tree_fixture.h"
#include "platform/dosfile.h"
#include "platform/shown_path.h"
#include "support/test_support.h"

namespace {

constexpr int N = 20;
const std::string TRACK = "tracks/austral/";

// Turns the injected fault off whatever the test does.
struct Fault {
    explicit Fault(const dos::WriteFault& f) { dos::inject_write_failure(f); }
    ~Fault() { dos::inject_write_failure({}); }
};

// An IndyCar Racing II game with Australia, every LP file holding one
// record beyond N, so that any save changes every file it writes.
struct Game : test::ChangingAustral {
    explicit Game(bool old_exports) : ChangingAustral(N, old_exports ? "an old export " : nullptr) {}
};

const std::string FAREWELL = "\nSee you soon...\n\n\n";

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::string saved_txt(int slot) {
    auto m = new_table();
    for (int i = 0; i < N; ++i) (*m)[i] = test::record_of(slot, i);
    return to_crlf(format_txt(*m, N));
}

TEST(SaveFaults, TheExitMenuKeepsEveryOldFileAndSaysSo) {
    using F = dos::WriteFault;
    struct Case {
        const char* what;
        const char* choice;  // ENTER, TAB or SPACE
        F fault;
        bool old_exports;
    } cases[] = {
        {"disk full in the third LP file", "ENTER", {F::WRITE, 2, 100}, false},
        {"disk full from the first byte", "ENTER", {F::WRITE, 0, 0}, false},
        {"flush of every LP file fails", "ENTER", {F::SYNC, 0, 0}, false},
        {"rename of race.lp fails", "ENTER", {F::RENAME, 8, 0}, false},
        {"LP files from the fifth cannot be created", "ENTER", {F::CREATE, 4, 0}, false},
        {"disk full in the first export, new directory", "TAB", {F::WRITE, 0, 300}, false},
        {"disk full in the fourth export, old exports", "TAB", {F::WRITE, 3, 300}, true},
        {"rename of race.txt fails, old exports", "TAB", {F::RENAME, 8, 0}, true},
        {"LP files written, exports fail", "SPACE", {F::SYNC, 9, 0}, true},
        {"LP files fail from the seventh, exports too", "SPACE", {F::CREATE, 6, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game g(c.old_exports);
        const test::Tree before = test::game_files(g.root.path());
        // The replacements in the order the menu makes them; the first
        // `skip` go through, the rest fail.
        std::vector<std::string> order;
        const std::string choice = c.choice;
        if (choice != "TAB")
            for (int k = 1; k <= 9; ++k) order.push_back(TRACK + filenames[k]);
        if (choice != "ENTER")
            for (int k = 1; k <= 9; ++k) order.push_back(TRACK + "tarvik/" + filenames2[k]);
        test::Tree expected = before;
        int failures = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const bool lp = order[i].find(".lp") != std::string::npos;
            const int slot = static_cast<int>(i % 9) + 1;
            if (static_cast<int>(i) < c.fault.skip) expected[order[i]] = lp ? test::saved_lp(slot, N) : saved_txt(slot);
            else ++failures;
        }
        if (choice != "ENTER") expected[TRACK + "tarvik"] = "<dir>";

        // The exports' question when there are some, the editor, the exit
        // menu and the choice; a shot of the menu come back; leave unsaved.
        const std::string keys = std::string("a ") + (c.old_exports ? "l " : "") + "ESC " + c.choice + " SHOT ESC";
        std::unique_ptr<test::Session> s;
        {
            Fault fault(c.fault);
            s = test::run_program(g.program, keys);
            EXPECT_EQ(dos::injected_failures(), failures);
        }
        EXPECT_EQ(s->exit_code, 0);
        // The farewell, then a line for each file not written.
        const std::string console = s->host.console();
        EXPECT_EQ(console.substr(0, FAREWELL.size()), FAREWELL);
        EXPECT_EQ(count_of(console, "\nNot written: "), failures) << console;
        const test::Tree after = test::game_files(g.root.path());
        EXPECT_TRUE(after == expected) << test::tree_diff(expected, after);
        // A refusal signal per file not written, and the menu back again.
        EXPECT_EQ(test::count_signals(s->host.tones(), 1), failures);
        ASSERT_EQ(s->host.shots().size(), 1u);
        const dos::Framebuffer& menu = s->host.shots()[0];
        EXPECT_TRUE(test::shows(menu, 150, 10, "Press -"));
        const bool txt_last = choice != "ENTER";
        for (int k = 1; k <= 9; ++k) {
            const std::size_t i = order.size() - 9 + static_cast<std::size_t>(k - 1);
            const int x = txt_last ? 150 : 170, y = 110 + 30 * (k - 1);
            const bool written = static_cast<int>(i) < c.fault.skip;
            EXPECT_EQ(static_cast<bool>(test::shows(menu, x, y, txt_last ? "  OK." : "OK.")), written) << "slot " << k;
        }
    }
}

TEST(SaveFaults, TheSaveLineSaysWhyAndTheFarewellNamesEachFile) {
    // Whoever runs this (root writes anywhere), the hook fails the step as
    // the system would; a read-only file is also marked so on the disk.
    using F = dos::WriteFault;
    struct Case {
        const char* what;
        const char* choice;
        F fault;
        const char* read_only_file;  // marked read-only before the run, or nullptr
        const char* line;            // in place of "OK." of each file not written
        const char* closing;         // the menu's line naming where they are
        int error;                   // the system's reason, in the farewell
    } cases[] = {
        {"disk full in race.lp", "ENTER", {F::WRITE, 8, 100, 0}, nullptr, "FAILED: disk full.",
         "Some LP-files were not written in tracks\\austral.", ENOSPC},
        {"race.lp read-only", "ENTER", {F::CREATE, 8, 0, EACCES}, "race.lp", "FAILED: read-only.",
         "Some LP-files were not written in tracks\\austral.", EACCES},
        {"track directory read-only", "ENTER", {F::CREATE, 0, 0, EACCES}, nullptr, "FAILED: no permission.",
         "Some LP-files were not written in tracks\\austral.", EACCES},
        {"read-only disk", "ENTER", {F::CREATE, 8, 0, EROFS}, nullptr, "FAILED: read-only.",
         "Some LP-files were not written in tracks\\austral.", EROFS},
        {"export directory read-only", "TAB", {F::CREATE, 7, 0, EACCES}, nullptr, "  FAILED: no permission.",
         "Some TXT-files were not written in tracks\\austral\\tarvik.", EACCES},
        // The directory's reason, not the open's "No such file or directory" after it.
        {"export directory cannot be made", "TAB", {F::CREATE, 0, 0, EACCES, F::MAKE_DIRECTORY}, nullptr,
         "  FAILED: no permission.", "Some TXT-files were not written in tracks\\austral\\tarvik.", EACCES},
        {"disk full in the exports", "TAB", {F::WRITE, 7, 10, 0}, nullptr, "  FAILED: disk full.",
         "Some TXT-files were not written in tracks\\austral\\tarvik.", ENOSPC},
        {"a failing flush", "ENTER", {F::SYNC, 8, 0, 0}, nullptr, "FAILED: not written.",
         "Some LP-files were not written in tracks\\austral.", EIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game g(false);
        if (c.read_only_file) std::filesystem::permissions(g.root / (TRACK + c.read_only_file), std::filesystem::perms(0444));
        std::unique_ptr<test::Session> s;
        {
            Fault fault(c.fault);
            s = test::run_program(g.program, std::string("a ESC ") + c.choice + " SHOT ESC");
        }
        const bool lp = std::string(c.choice) == "ENTER";
        const int x = lp ? 170 : 150;
        ASSERT_EQ(s->host.shots().size(), 1u);
        const dos::Framebuffer& menu = s->host.shots()[0];
        std::string farewell = FAREWELL;
        for (int k = 1; k <= 9; ++k) {
            const bool failed = k > c.fault.skip;
            EXPECT_TRUE(test::shows(menu, x, 110 + 30 * (k - 1), failed ? c.line : lp ? "OK." : "  OK.")) << k;
            const std::string file = lp ? filenames[k] : std::string("tarvik/") + filenames2[k];
            if (failed)
                farewell += "Not written: " + dos::shown_path(g.root / (TRACK + file)) + ": " + std::strerror(c.error) + "\n";
        }
        EXPECT_TRUE(test::shows(menu, 150, lp ? 420 : 430, c.closing));
        EXPECT_EQ(s->host.console(), farewell);
    }
}

TEST(SaveFaults, FilesThatCannotBeCreatedOnDisk) {
    // Real obstacles, no injected fault: a directory where an export goes,
    // and a plain file where the export directory goes.
    struct Case {
        const char* what;
        std::function<void(const Game&)> block;
        std::vector<int> failed;  // export slots not written
        const char* keys;         // an export directory brings the question
    } cases[] = {
        {"pit.txt is a directory", [](const Game& g) { test::make_dirs(g.root / (TRACK + "tarvik/pit.txt")); }, {8},
         "a l ESC TAB SHOT ESC"},
        {"the export directory is a file", [](const Game& g) { test::write_file(g.root / (TRACK + "tarvik"), "x"); },
         {1, 2, 3, 4, 5, 6, 7, 8, 9}, "a ESC TAB SHOT ESC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game g(false);
        c.block(g);
        const test::Tree before = test::game_files(g.root.path());
        test::Tree expected = before;
        for (int k = 1; k <= 9; ++k)
            if (std::find(c.failed.begin(), c.failed.end(), k) == c.failed.end())
                expected[TRACK + "tarvik/" + filenames2[k]] = saved_txt(k);
        auto s = test::run_program(g.program, c.keys);
        EXPECT_EQ(s->exit_code, 0);
        const test::Tree after = test::game_files(g.root.path());
        EXPECT_TRUE(after == expected) << test::tree_diff(expected, after);
        EXPECT_EQ(test::count_signals(s->host.tones(), 1), static_cast<int>(c.failed.size()));
        ASSERT_EQ(s->host.shots().size(), 1u);
        EXPECT_TRUE(test::shows(s->host.shots()[0], 150, 10, "Press -"));
    }
}

TEST(SaveFaults, ANewLpFileOnAFailingDiskEndsTheProgramWritingNothing) {
    using F = dos::WriteFault;
    for (const F& fault : {F{F::WRITE, 0, 100}, F{F::RENAME, 0, 0}}) {
        SCOPED_TRACE(fault.kind);
        Game g(false);
        std::filesystem::remove(g.root / (TRACK + "maxpanic.lp"));
        const test::Tree before = test::game_files(g.root.path());
        std::unique_ptr<test::Session> s;
        {
            Fault f(fault);
            // Create it with 20 records; the failure is shown until a key.
            s = test::run_program(g.program, "a y \"20\" ENTER x");
        }
        EXPECT_EQ(s->exit_code, 1);
        EXPECT_EQ(s->host.console(), "I cannot create the file 'maxpanic.lp'.\nSee you next time...\n\n");
        const test::Tree after = test::game_files(g.root.path());
        EXPECT_TRUE(after == before) << test::tree_diff(before, after);
    }
}

}  // namespace
