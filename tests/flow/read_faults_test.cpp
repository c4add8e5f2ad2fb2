// Track files whose read fails part way, after they opened (a failing disk,
// a file cut short under the reader), through the whole program: each is
// refused as a file that cannot be read, never loaded as zeros to be edited
// and saved over the real line, and nothing is written.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "flow/flow_fixture.h"
#include "flow/tree_fixture.h"
#include "platform/dosfile.h"
#include "support/test_support.h"

namespace {

using F = dos::WriteFault;

TEST(ReadFaults, AFileWhoseReadFailsPartWayIsRefusedAndNothingIsWritten) {
    const struct {
        const char* what;
        const char* keys;  // the track, LP or TXT, a shot of the refusal, its key
        int skip;          // the reads that go through: race.lp's count, then the slots in order
        long after;        // the bytes that come before the read fails
        int error;
        const char* file;
        const char* reason;  // null: the system's own text of EIO
    } cases[] = {
        {"race.lp's count field", "a l SHOT x", 0, 2, 0, "LP-file #9", nullptr},
        {"the third LP file", "a l SHOT x", 3, 100, 0, "LP-file #3", nullptr},
        {"the last LP file, in use", "a l SHOT x", 9, 0, EBUSY, "LP-file #9", "it is in use by another program"},
        {"the fifth export", "a t SHOT x", 5, 40, 0, "TXT-file #5", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string line = std::string("I cannot read the ") + c.file + ": " +
                                 (c.reason ? c.reason : std::strerror(EIO)) + ".";
        test::ChangingAustral g(20, "an export ");
        const test::Tree before = test::snapshot(g.root.path());
        dos::inject_write_failure({.kind = F::READ, .skip = c.skip, .bytes = c.after, .error = c.error, .ops = F::READ_FILE});
        const auto s = test::run_program(g.program, c.keys);
        EXPECT_EQ(dos::injected_failures(), 1);
        dos::inject_write_failure({});
        EXPECT_EQ(s->exit_code, 1);
        const std::string console = s->host.console();
        const std::string ending = line + "\nSee you next time...\n\n";
        EXPECT_TRUE(console.ends_with(ending)) << console;
        EXPECT_EQ(console.find("create"), std::string::npos) << console;
        ASSERT_EQ(s->host.shots().size(), 1u);
        EXPECT_TRUE(test::shows(s->host.shots()[0], {{20, 420, line}, {20, 440, "Press a key to finish..."}}, 7));
        // The lock's directory stays, empty; nothing else is new or changed.
        test::Tree after = test::snapshot(g.root.path());
        if (const auto it = after.find("tarvik/journal"); it != after.end() && it->second == "<dir>") after.erase(it);
        EXPECT_TRUE(after == before) << test::tree_diff(before, after);
    }
}

}  // namespace
