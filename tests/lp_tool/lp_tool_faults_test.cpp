// tarvik-lp import onto a failing disk: the disk fills up part-way, the
// flush or the rename fails, the output cannot be created. The old LP file
// keeps its bytes, the user gets status 1 and a line naming the file, and
// no temporary is left beside it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/lp_codec.h"
#include "data/txt_format.h"
#include "flow/tree_fixture.h"
#include "platform/dosfile.h"
#include "support/test_support.h"

// The tool itself, in this process, so the file layer's fault hook reaches
// its writes.
#include "tarvik_lp/tool.h"

namespace {

constexpr int N = 100;  // an LP file of 1204 bytes

struct Dir {
    test::TempDir dir;
    std::string in = dir / "race.txt", out = dir / "race.lp";
    Dir() {
        auto m = new_table();
        for (int i = 0; i < N; ++i) (*m)[i] = {60000 + 7 * i, 10 * i - 300, 10000 * (i % 9) - 40000};
        test::write_file(in, to_crlf(format_txt(*m, N)));
        test::write_file(out, "the old race.lp, which must survive");
    }
};

struct Outcome {
    int status;
    std::string err;
};

Outcome import_in_process(const Dir& d) {
    std::vector<std::string> args = {"tarvik-lp", "import", d.in, "-n", std::to_string(N), "-o", d.out};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStderr();
    const int status = lp_tool::tarvik_lp(static_cast<int>(args.size()), argv.data());
    return {status, testing::internal::GetCapturedStderr()};
}

TEST(LpToolFaults, ImportOntoAFailingDiskKeepsTheOldFile) {
    SKIP_UNLESS_PROGRAMS_START();
    using F = dos::WriteFault;
    const struct {
        const char* what;
        F fault;
        int reason;  // the errno the line names
    } cases[] = {
        {"disk full after 600 bytes", {F::WRITE, 0, 600}, ENOSPC},
        {"disk full from the first byte", {F::WRITE, 0, 0}, ENOSPC},
        {"the flush fails", {F::SYNC, 0, 0}, EIO},
        {"the rename fails", {F::RENAME, 0, 0, EXDEV}, EXDEV},
        {"the new file cannot be created", {F::CREATE, 0, 0, EACCES}, EACCES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dir d;
        const test::Tree before = test::snapshot(d.dir.path());
        dos::inject_write_failure(c.fault);
        const Outcome r = import_in_process(d);
        EXPECT_EQ(dos::injected_failures(), 1);
        dos::inject_write_failure({});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "tarvik-lp: " + d.out + ": cannot be written: " + std::strerror(c.reason) + "\n");
        const test::Tree after = test::snapshot(d.dir.path());
        EXPECT_TRUE(after == before) << test::tree_diff(before, after);
    }
    // The same import on a sound disk writes the file.
    Dir d;
    EXPECT_EQ(import_in_process(d).status, 0);
    EXPECT_EQ(test::read_file(d.out).size(), 4u + 12 * N);
}

TEST(LpToolFaults, ImportWhereTheFileCannotBeWritten) {
    SKIP_UNLESS_PROGRAMS_START();
    // The built program on real obstacles: a directory in the output's
    // place, a missing directory, and a file-size limit that stops the
    // write part-way as a full disk does.
    const struct {
        const char* what;
        const char* prefix;  // shell commands before the program
        std::string out;     // relative to the directory
        bool directory;
        int reason;          // the errno the line names
    } cases[] = {
        {"a directory in its place", "", "race.lp", true, EISDIR},
        {"in a directory that does not exist", "", "nodir/race.lp", false, ENOENT},
        {"a file-size limit below its size", "trap '' XFSZ; ulimit -f 1; ", "race.lp", false, EFBIG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dir d;
        if (c.directory) {
            std::filesystem::remove(d.out);
            test::make_dirs(d.out + "/inside");
        }
        const test::Tree before = test::snapshot(d.dir.path());
        test::TempDir capture;
        const std::string command = std::string(c.prefix) + "cd '" + d.dir.path() + "' && '" TARVIK_BINARY_DIR
                                    "/tarvik-lp' import race.txt -n 100 -o " + c.out + " 2>'" + (capture / "err") + "'";
        const int rc = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(rc));
        EXPECT_EQ(WEXITSTATUS(rc), 1);
        EXPECT_EQ(test::read_file(capture / "err"),
                  "tarvik-lp: " + c.out + ": cannot be written: " + std::strerror(c.reason) + "\n");
        const test::Tree after = test::snapshot(d.dir.path());
        EXPECT_TRUE(after == before) << test::tree_diff(before, after);
    }
}

// tarvik-lp report onto a failing disk: the page that cannot be written is
// named, and no index links pages that are not there.
TEST(LpToolFaults, AReportCutShortHasNoIndex) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir dir;
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "tarvik-lp");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = lp_tool::tarvik_lp(static_cast<int>(args.size()), argv.data());
        testing::internal::GetCapturedStdout();
        return Outcome{status, testing::internal::GetCapturedStderr()};
    };
    ASSERT_EQ(run({"demo", dir / "game"}).status, 0);
    dos::inject_write_failure({dos::WriteFault::RENAME, 1, 0});  // the second page
    const Outcome r = run({"report", dir / "game", "-o", dir / "report"});
    dos::inject_write_failure({});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("tarvik-lp: " + (dir / "report/bristol.html") + ": cannot be written: ", 0), 0u) << r.err;
    EXPECT_TRUE(test::file_exists(dir / "report/atlanta.html"));
    EXPECT_FALSE(test::file_exists(dir / "report/index.html"));
}

}  // namespace

namespace {

TEST(LpToolFaults, ADirectoryThatCannotBeMadeGivesItsOwnReason) {
    SKIP_UNLESS_PROGRAMS_START();
    Dir d;
    const std::string out = d.dir / "exports/";
    std::vector<std::string> args = {"tarvik-lp", "export", d.in, "-o", out};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    dos::inject_write_failure({.kind = dos::WriteFault::CREATE, .error = EROFS, .ops = dos::WriteFault::MAKE_DIRECTORY});
    testing::internal::CaptureStderr();
    const int status = lp_tool::tarvik_lp(static_cast<int>(args.size()), argv.data());
    const std::string err = testing::internal::GetCapturedStderr();
    dos::inject_write_failure({});
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "tarvik-lp: " + out + ": cannot be created: " + std::strerror(EROFS) + "\n");
    EXPECT_FALSE(test::file_exists(out));
}

}  // namespace
