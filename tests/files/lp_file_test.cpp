/*
 * Writes LP files of known bytes and checks what files::read_lp_file makes of them: the bytes kept
 * up to a limit, the count stated in the head, the complete records found, and whether the bytes
 * end where a record ends.
 */
#include "files/lp_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/test_support.h"

namespace {

// The editor reads the head of a file as it is; tarvik-lp reads it whole and
// refuses what whole() and the count deny. Both take these figures from here.
TEST(LpFile, BytesCountAndWholeRecordsAsRead) {
    // A four-byte count and three records of 12 bytes make 40 bytes. A limit of 28 is 4 + 2 x 12,
    // so two records; 20 ends 4 bytes into the second, so one record counts and whole() is false.
    const std::string three = test::lp_bytes({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, 3);
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t limit;
        std::size_t read;
        // The stated count, not checked against the records: 99 stays 99 with one record behind
        // it. It is -1 when the count field is incomplete.
        long long count;
        long long records;
        bool whole;
    } cases[] = {
        {"empty", "", SIZE_MAX, 0, -1, 0, false},
        {"shorter than the count field", "abc", SIZE_MAX, 3, -1, 0, false},
        {"the count field alone", test::lp_bytes({}, 7), SIZE_MAX, 4, 7, 0, true},
        {"whole records", three, SIZE_MAX, 40, 3, 3, true},
        {"a record cut short", three + "xyz", SIZE_MAX, 43, 3, 3, false},
        {"a count above the records", test::lp_bytes({{1, 2, 3}}, 99), SIZE_MAX, 16, 99, 1, true},
        {"the head up to a limit", three, 28, 28, 3, 2, true},
        {"a limit inside a record", three, 20, 20, 3, 1, false},
        {"a limit beyond the end", three, 1000, 40, 3, 3, true},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::write_file(dir / "race.lp", c.bytes);
        const std::optional<files::LpFile> lp = files::read_lp_file(dir / "race.lp", c.limit);
        ASSERT_TRUE(lp);
        EXPECT_EQ(lp->bytes, c.bytes.substr(0, c.read));
        EXPECT_EQ(lp->count, c.count);
        EXPECT_EQ(lp->records, c.records);
        EXPECT_EQ(lp->whole(), c.whole);
    }
}

TEST(LpFile, NoneWhereNoFileIs) {
    test::TempDir dir;
    test::make_dirs(dir / "pit.lp");
    EXPECT_FALSE(files::read_lp_file(dir / "pit.lp"));
    EXPECT_FALSE(files::read_lp_file(dir / "gone.lp"));
}

}  // namespace
