// tarvik-lp on input that is not what it seems: cut and footless TXT
// exports, counts that differ from what an import replaces, and every
// command on an LP file and on each of its exports alike.

#include <gtest/gtest.h>

#include <string>

#include "data/lp_codec.h"
#include "lp_tool/lp_tool_run.h"
#include "support/test_support.h"

namespace {

using lp_test::lp;
using lp_test::Result;

// Runs the tool on LP files and on their TXT, CSV and JSON exports, both whole and altered by
// hand, and checks the status, the messages and the files left behind. The inputs come from
// line_of, where speed, coriolis and position each move by a fixed step per record, so a lost or
// shifted record changes the values. Its first 39 records are the same whether 39 or 40 are asked
// for, and a file cut by one record differs from the whole in its count alone.
std::unique_ptr<MTRX> line_of(int N) {
    auto m = new_table();
    for (int i = 0; i < N; ++i) (*m)[i] = {100000 + 37 * i, -250 + 11 * i, -70000 + 900 * i};
    return m;
}

TEST(TarvikLpInput, ImportRefusesACutExportAndWarnsOfDoubtfulCountsWhichStrictRefuses) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir dir;
    test::write_file(dir / "race.lp", encode_lp(*line_of(40), 40));
    test::write_file(dir / "short.lp", encode_lp(*line_of(39), 39));
    ASSERT_EQ(lp(dir.path(), "export race.lp -o race.txt").status, 0);
    ASSERT_EQ(lp(dir.path(), "export race.lp --format csv -o race.csv").status, 0);
    const std::string txt = test::read_file(dir / "race.txt");
    // The cut falls 12 characters after the start of "  27.", inside that record's line, so the
    // export ends in the middle of a record.
    test::write_file(dir / "cut.txt", txt.substr(0, txt.find("  27.") + 12));
    // The + 2 keeps the CR LF that closes the last record's line. All 40 records are therefore
    // whole, and just the blank line and the footer are gone.
    test::write_file(dir / "footless.txt", txt.substr(0, txt.find("\r\n\r\nLapTime") + 2));
    const std::string csv = test::read_file(dir / "race.csv");
    // rfind finds the last line's own record number, so the cut leaves a well-formed CSV of 39
    // records.
    test::write_file(dir / "lastless.csv", csv.substr(0, csv.rfind("40,")));

    // lastless.csv imports into new.lp without a word, as nothing is there to compare its count
    // with; over race.lp it warns, 39 against 40. The -n 39 row writes over short.lp, which also
    // counts 39, so the warning about -n stands alone.
    const struct {
        const char* args;
        int status;
        const char* err;  // standard error, whole
    } cases[] = {
        {"import cut.txt -o out.lp", 1, "tarvik-lp: cut.txt: ends inside record 27; not a whole export.\n"},
        {"import footless.txt -o out.lp", 0,
         "tarvik-lp: warning: footless.txt: no footer; records may be missing.\n"},
        {"import footless.txt -o out.lp --strict", 1, "tarvik-lp: footless.txt: no footer; records may be missing.\n"},
        {"import lastless.csv -o new.lp", 0, ""},
        {"import lastless.csv -o race.lp", 0,
         "tarvik-lp: warning: lastless.csv: writes 39 records; race.lp, which it replaces, counts 40.\n"},
        {"import lastless.csv -o race.lp --strict", 1,
         "tarvik-lp: lastless.csv: writes 39 records; race.lp, which it replaces, counts 40.\n"},
        {"import race.csv -o short.lp -n 39", 0,
         "tarvik-lp: warning: race.csv: holds 40 records; -n 39 writes 39.\n"},
        {"import race.csv -o race.lp", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string before = test::read_file(dir / "race.lp");
        const Result r = lp(dir.path(), c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        if (c.status != 0) {
            // A refused import must neither create its output nor touch the file it was to
            // replace.
            EXPECT_FALSE(test::file_exists(dir / "out.lp"));
            EXPECT_EQ(test::read_file(dir / "race.lp"), before);
        }
        std::remove((dir / "out.lp").c_str());
        std::remove((dir / "new.lp").c_str());
        // An import over race.lp may have left 39 records in it, and the --strict row that follows
        // needs the count of 40 back.
        test::write_file(dir / "race.lp", encode_lp(*line_of(40), 40));
    }
    // The other commands read the footless export too, and say the same.
    for (const char* command : {"info", "stats", "export", "check --game nascar2"}) {
        const Result r = lp(dir.path(), std::string(command) + " footless.txt");
        EXPECT_EQ(r.status, 0) << command;
        EXPECT_EQ(r.err, "tarvik-lp: warning: footless.txt: no footer; records may be missing.\n") << command;
    }
}

TEST(TarvikLpInput, EveryCommandReadsAnLpFileAndItsExportsAlike) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir dir;
    test::write_file(dir / "race.lp", encode_lp(*line_of(40), 40));
    for (const char* format : {"txt", "csv", "json"})
        ASSERT_EQ(lp(dir.path(), std::string("export race.lp --format ") + format + " -o race." + format).status, 0);
    // The TXT export's values are rounded to its decimals; its own LP file is the reference for it.
    ASSERT_EQ(lp(dir.path(), "import race.txt -o fromtxt.lp").status, 0);
    for (const char* file : {"race.txt", "race.csv", "race.json"}) {
        SCOPED_TRACE(file);
        const std::string lp_file = std::string(file) == "race.txt" ? "fromtxt.lp" : "race.lp";
        const Result stats = lp(dir.path(), std::string("stats ") + file);
        const Result lp_stats = lp(dir.path(), "stats " + lp_file);
        EXPECT_EQ(stats.status, 0) << stats.err;
        // The text before the first colon is the file's name, which differs between the two. Were
        // there no colon, substr would throw and the test would fail.
        EXPECT_EQ(stats.out.substr(stats.out.find(':')), lp_stats.out.substr(lp_stats.out.find(':')));
        const Result info = lp(dir.path(), std::string("info ") + file);
        const Result lp_info = lp(dir.path(), "info " + lp_file);
        EXPECT_EQ(info.status, 0) << info.err;
        EXPECT_NE(info.out.find("records: 40\n"), std::string::npos) << info.out;
        EXPECT_EQ(info.out.substr(info.out.find("speed [mph]")), lp_info.out.substr(lp_info.out.find("speed [mph]")));
        const Result exported = lp(dir.path(), std::string("export ") + file + " --format csv");
        const Result lp_exported = lp(dir.path(), "export " + lp_file + " --format csv");
        EXPECT_EQ(exported.status, 0) << exported.err;
        EXPECT_EQ(exported.out, lp_exported.out);
        EXPECT_EQ(lp(dir.path(), std::string("diff ") + file + " " + lp_file).status, 0);
        // Just the two statuses are compared, so the test holds whatever check thinks of this
        // line.
        EXPECT_EQ(lp(dir.path(), std::string("check ") + file).status, lp(dir.path(), "check " + lp_file).status);
    }
}

TEST(TarvikLpInput, ACountFieldIsShownAsTheSignedNumberItIs) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir dir;
    std::string bytes = encode_lp(*line_of(20), 20);
    // The first four bytes are the count field, and all bits set is -1 as a signed 32-bit number.
    // The size stays 4 + 12 * 20 = 244 bytes, from which the message still gets its 20 records.
    bytes.replace(0, 4, "\xFF\xFF\xFF\xFF");
    test::write_file(dir / "minus.lp", bytes);
    const Result info = lp(dir.path(), "info minus.lp");
    EXPECT_EQ(info.status, 1);
    EXPECT_EQ(info.err, "tarvik-lp: minus.lp: not an LP file: its count field says -1 records, it holds 20\n");
    for (const char* command : {"stats", "export"})
        EXPECT_NE(lp(dir.path(), std::string(command) + " minus.lp").err.find("says -1 records"), std::string::npos);
    // For check a bad count is a finding, so it is looked for on standard output and not on
    // standard error.
    EXPECT_NE(lp(dir.path(), "check minus.lp").out.find("minus.lp: error: count field -1, outside 10 to 2420"),
              std::string::npos);
}

}  // namespace
