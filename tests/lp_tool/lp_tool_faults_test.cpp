// tarvik-lp import onto a failing disk: the disk fills up part-way, the
// flush or the rename fails, the output cannot be created. The old LP file
// keeps its bytes, the user gets status 1 and a line naming the file, and
// no temporary is left beside it.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "flow/tree_fixture.h"
// The tool itself, in this process, so the file layer's fault hook reaches
// its writes.
#include "lp_tool/lp_tool_run.h"
#include "platform/dosfile.h"
#include "platform/shown_path.h"
#include "support/test_support.h"

namespace {

using lp_test::ImportFiles;
constexpr int N = ImportFiles::N;

lp_test::Result import_in_process(const ImportFiles& d) {
    return lp_test::run_tool({"import", d.in, "-n", std::to_string(N), "-o", d.out});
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
        ImportFiles d;
        const test::Tree before = test::snapshot(d.dir.path());
        dos::inject_write_failure(c.fault);
        const lp_test::Result r = import_in_process(d);
        EXPECT_EQ(dos::injected_failures(), 1);
        dos::inject_write_failure({});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err,
                  "tarvik-lp: " + dos::shown_path(d.out) + ": cannot be written: " + std::strerror(c.reason) + "\n");
        const test::Tree after = test::snapshot(d.dir.path());
        EXPECT_TRUE(after == before) << test::tree_diff(before, after);
    }
    // The same import on a sound disk writes the file.
    ImportFiles d;
    EXPECT_EQ(import_in_process(d).status, 0);
    EXPECT_EQ(test::read_file(d.out).size(), 4u + 12 * N);
}

// tarvik-lp report onto a failing disk: the page that cannot be written is
// named, and no index links pages that are not there.
TEST(LpToolFaults, AReportCutShortHasNoIndex) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir dir;
    ASSERT_EQ(lp_test::run_tool({"demo", dir / "game"}).status, 0);
    dos::inject_write_failure({dos::WriteFault::RENAME, 1, 0});  // the second page
    const lp_test::Result r = lp_test::run_tool({"report", dir / "game", "-o", dir / "report"});
    dos::inject_write_failure({});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("tarvik-lp: " + dos::shown_path(dir / "report/bristol.html") + ": cannot be written: ", 0),
              0u)
        << r.err;
    EXPECT_TRUE(test::file_exists(dir / "report/atlanta.html"));
    EXPECT_FALSE(test::file_exists(dir / "report/index.html"));
}

}  // namespace

namespace {

TEST(LpToolFaults, ADirectoryThatCannotBeMadeGivesItsOwnReason) {
    SKIP_UNLESS_PROGRAMS_START();
    ImportFiles d;
    const std::string out = d.dir / "exports/";
    dos::inject_write_failure({.kind = dos::WriteFault::CREATE, .error = EROFS, .ops = dos::WriteFault::MAKE_DIRECTORY});
    const lp_test::Result r = lp_test::run_tool({"export", d.in, "-o", out});
    dos::inject_write_failure({});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tarvik-lp: " + dos::shown_path(out) + ": cannot be created: " + std::strerror(EROFS) + "\n");
    EXPECT_FALSE(test::file_exists(out));
}

}  // namespace
