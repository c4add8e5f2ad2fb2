// tarvik-lp as a program: what only a process shows. Its exit status
// through a shell, its standard streams as files and pipes of its own, its
// writes stopped by the system's file-size limit. Everything else runs the
// tool in the test's own process (lp_tool_run.h).

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "flow/tree_fixture.h"
#include "lp_tool/lp_tool_fixture.h"
#include "support/test_support.h"

namespace {

using lp_test::ImportFiles;

// The status of each kind of end, and output to a pipe byte for byte: an
// export through `cat` is the file's export.
TEST(TarvikLpProgram, StatusAndStreams) {
    SKIP_UNLESS_PROGRAMS_START();
    ImportFiles d;
    const struct {
        const char* args;
        int status;
        bool out, err;  // whether each stream has something
    } cases[] = {
        {"--version", 0, true, false},
        {"import race.txt -n 100 -o new.lp", 0, false, false},
        {"info missing.lp", 1, false, true},
        {"frobnicate", 2, false, true},
    };
    for (const auto& c : cases) {
        const lp_test::Result r = lp_test::program(d.dir.path(), c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(!r.out.empty(), c.out) << c.args << ": " << r.out;
        EXPECT_EQ(lp_test::lines(r.err), c.err ? 1 : 0) << c.args << ": " << r.err;
    }
    ASSERT_EQ(lp_test::program(d.dir.path(), "export new.lp -o new.txt").status, 0);
    const lp_test::Result piped = lp_test::program(d.dir.path(), "export new.lp | cat");
    EXPECT_EQ(piped.out, test::read_file(d.dir / "new.txt"));
    EXPECT_NE(piped.out.find("\r\n"), std::string::npos) << "the export's CR LF lines";
}

TEST(TarvikLpProgram, ImportWhereTheFileCannotBeWritten) {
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
        ImportFiles d;
        if (c.directory) {
            std::filesystem::remove(d.out);
            test::make_dirs(d.out + "/inside");
        }
        const test::Tree before = test::snapshot(d.dir.path());
        const lp_test::Result r = lp_test::program(d.dir.path(), "import race.txt -n 100 -o " + c.out, c.prefix);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "tarvik-lp: " + c.out + ": cannot be written: " + std::strerror(c.reason) + "\n");
        const test::Tree after = test::snapshot(d.dir.path());
        EXPECT_TRUE(after == before) << test::tree_diff(before, after);
    }
}

}  // namespace
