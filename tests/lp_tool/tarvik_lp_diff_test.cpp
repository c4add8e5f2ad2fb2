// tarvik-lp diff end to end: runs of differing records in display units,
// the lap end, record counts, track directories slot by slot, bad input,
// and the CSV and JSON forms.

#include <gtest/gtest.h>

#include <functional>

#include "data/json.h"
#include "data/lp_codec.h"
#include "data/txt_format.h"
#include "lp_tool/lp_tool_run.h"
#include "platform/shown_path.h"
#include "support/test_support.h"

namespace {

using lp_test::lp;

// Writes small LP files into a temporary directory, runs the diff command on them through lp and
// compares its exit status and what it prints, often to the letter. The tables come from two
// builders: flat, whose records are equal, and edited, the same with seven records changed, so the
// expected runs and counts follow from edited alone. Table indices count from 0 and printed
// records from 1, so index 10 shows as record 11. Status 0 stands for the same values, 1 for a
// difference and 2 for trouble with the arguments or the input.
constexpr int N = 50;

// 170 mph, coriolis 0, the middle of the road.
std::unique_ptr<MTRX> flat(int records = N) {
    // encode_lp takes its own count, apart from this one. A smaller count there cuts the table, as
    // nine.lp does with 9 of 50 records, so the count passed there should not exceed records.
    auto m = new_table();
    for (int i = 0; i < records; ++i) (*m)[i] = {100000, 0, 0};
    return m;
}

// Three runs: one record of speed, three of position, and coriolis across the lap end.
std::unique_ptr<MTRX> edited() {
    // No record is edited twice, which makes the total 1 + 3 + 3 = 7. The position edits are
    // largest in their middle record, and the coriolis edits change sign at indices 48, 49 and 0,
    // printed as 49, 50 and 1. A run's peak can therefore not be mistaken for its first record or
    // for its largest signed value.
    auto m = flat();
    (*m)[10][SPEED] += 5000;
    (*m)[20][POSITION] = 2941;
    (*m)[21][POSITION] = 11764;
    (*m)[22][POSITION] = 5882;
    (*m)[48][CORIOLIS] = 100;
    (*m)[49][CORIOLIS] = 200;
    (*m)[0][CORIOLIS] = -300;
    return m;
}

TEST(TarvikLpDiff, RunsInDisplayUnitsAndOneSummary) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir dir;
    test::write_file(dir / "a.lp", encode_lp(*flat(), N));
    test::write_file(dir / "b.lp", encode_lp(*edited(), N));
    const auto r = lp(dir.path(), "diff a.lp b.lp");
    EXPECT_EQ(r.status, 1) << r.err;
    // 5000 raw is 8.5 mph, as 100000 is 170. A run shows its least and greatest signed difference,
    // but its peak goes by size: -0.3 at record 1 outweighs +0.2 at record 50. Runs stand in the
    // order of their first record, so coriolis, starting at 49, comes last, although the summary
    // names it before position.
    EXPECT_EQ(r.out,
              "b.lp:11: speed differs by +8.5 mph: 170 -> 178.5 mph\n"
              "b.lp:21-23: position differs by +0.49997 to +1.99988 ft; most at 22: 0 -> 1.99988 ft\n"
              "b.lp:49-1: coriolis differs by -0.3 to +0.2 across the lap end; most at 1: 0 -> -0.3\n"
              "b.lp: differs from a.lp in 7 of 50 records (speed 1, coriolis 3, position 3)\n");
    EXPECT_EQ(r.err, "");

    // B - A: the other way round, the other signs.
    EXPECT_NE(lp(dir.path(), "diff b.lp a.lp").out.find("a.lp:11: speed differs by -8.5 mph: 178.5 -> 170 mph\n"),
              std::string::npos);
}

TEST(TarvikLpDiff, SameValuesCountsAndExports) {
    SKIP_UNLESS_PROGRAMS_START();
    // The second row ends in status 1 although the 40 shared records agree, because unequal counts
    // are a difference too. In the third, -n 20 leaves out the edits at records 21-23 and 49-50,
    // so the coriolis edit at record 1 becomes a run of its own. args is joined straight to the
    // file names, so options must begin with a space.
    const struct {
        const char* what;
        std::string a, b;
        std::function<std::unique_ptr<MTRX>()> b_table;
        int b_records;
        const char* args;
        int status;
        const char* out;
    } cases[] = {
        {"identical", "a.lp", "b.lp", [] { return flat(); }, N, "", 0,
         "b.lp: the same values as a.lp in all 50 records\n"},
        {"different counts, compared over the shorter", "a.lp", "b.lp", [] { return flat(40); }, 40, "", 1,
         "b.lp: the same values as a.lp in the first 40 records; a.lp holds 50 records, b.lp 40\n"},
        {"-n for both", "a.lp", "b.lp", [] { return edited(); }, N, " -n 20", 1,
         "b.lp:1: coriolis differs by -0.3: 0 -> -0.3\n"
         "b.lp:11: speed differs by +8.5 mph: 170 -> 178.5 mph\n"
         "b.lp: differs from a.lp in 2 of 20 records (speed 1, coriolis 1, position 0)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        test::write_file(dir / c.a, encode_lp(*flat(), N));
        const auto b = c.b_table();
        test::write_file(dir / c.b, encode_lp(*b, c.b_records));
        const auto r = lp(dir.path(), "diff " + c.a + " " + c.b + c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
    // Against a TXT export the LP file's values are taken as its export
    // rounds them: the export of a file is the same as the file.
    test::TempDir dir;
    test::write_file(dir / "a.lp", encode_lp(*edited(), N));
    // The diff below needs a.txt, so a failed export ends the test here.
    ASSERT_EQ(lp(dir.path(), "export a.lp -o a.txt").status, 0);
    const auto r = lp(dir.path(), "diff a.lp a.txt");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "a.txt: the same values as a.lp in all 50 records; values compared as a TXT export rounds them\n");
}

TEST(TarvikLpDiff, TrackDirectoriesSlotBySlot) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir dir;
    test::make_dirs(dir / "old");
    test::make_dirs(dir / "new");
    for (int slot = 1; slot <= 9; ++slot) {
        test::write_file(dir / ("old/" + std::string(filenames[slot])), encode_lp(*flat(), N));
        // Slot 8, pit.lp, is left out of new, and slot 9, race.lp, gets the edited table there.
        // The other seven slots hold equal pairs.
        if (slot != 8) test::write_file(dir / ("new/" + std::string(filenames[slot])), encode_lp(slot == 9 ? *edited() : *flat(), N));
    }
    // Names as a DOS disk gives them, and an export where the LP file is missing.
    lp_test::recase(dir / "new/pace.lp", dir / "new/PACE.LP");
    // spot1 is none of the nine names written by the loop, so it has no partner in old and must be
    // listed by the name of its export.
    test::write_file(dir / "new/spot1.txt", to_crlf(format_txt(*flat(), N)));
    const auto r = lp(dir.path(), "diff old new");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find(dos::shown_path("new/PACE.LP: the same values as old/pace.lp in all 50 records\n")),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(dos::shown_path("new/race.lp:11: speed differs by +8.5 mph")), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(dos::shown_path("new/race.lp: differs from old/race.lp in 7 of 50 records")),
              std::string::npos);
    EXPECT_NE(r.out.find("only in old: pit.lp\nonly in new: spot1.txt\n"), std::string::npos) << r.out;
    // Eight summaries, one for each of the nine slots but pit.lp; three runs of race.lp; and the
    // two "only in" lines.
    EXPECT_EQ(lp_test::lines(r.out), 8 + 3 + 2);
    EXPECT_EQ(lp(dir.path(), "diff old old").status, 0);
}

// In diff, status 1 already says that the values differ, so a file that cannot be read needs a
// status of its own, where commands such as info end with 1.
TEST(TarvikLpDiff, TroubleIsStatusTwoWithALineNamingTheFile) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir dir;
    test::write_file(dir / "a.lp", encode_lp(*flat(), N));
    test::write_file(dir / "broken.lp", "abc");
    // The size is right for nine records, 4 + 12 * 9 = 112 bytes, so the count field is what gets
    // refused.
    test::write_file(dir / "nine.lp", encode_lp(*flat(), 9));
    test::write_file(dir / "hello.txt", "hello\n");
    test::make_dirs(dir / "track");
    test::make_dirs(dir / "empty");
    test::write_file(dir / "track/race.lp", encode_lp(*flat(), N));
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"diff a.lp gone.lp", "tarvik-lp: gone.lp: no such file\n"},
        {"diff broken.lp a.lp", "tarvik-lp: broken.lp: not an LP file: its size, 3 bytes, is not 4 + 12 per record\n"},
        {"diff a.lp nine.lp", "tarvik-lp: nine.lp: its count field, 9, is outside 10 to 2420 (give -n N)\n"},
        {"diff a.lp hello.txt", "tarvik-lp: hello.txt: not a TXT export (it does not begin with the export's two head lines)\n"},
        {"diff track a.lp",
         "tarvik-lp: track is a directory and a.lp a file: give two files or two track directories (tarvik-lp diff --help)\n"},
        {"diff track empty", "tarvik-lp: empty: no LP files or TXT exports of a track\n"},
        {"diff a.lp", "tarvik-lp: diff wants two files or two track directories (tarvik-lp diff --help)\n"},
        {"diff a.lp a.lp -n 5", "tarvik-lp: -n wants a record count from 10 to 2420, not '5' (tarvik-lp diff --help)\n"},
    };
    for (const auto& c : cases) {
        const auto r = lp(dir.path(), c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.err, c.message) << c.args;
        // Nothing may reach standard output, even where a.lp itself reads well: a script must not
        // take half a comparison for a result.
        EXPECT_EQ(r.out, "") << c.args;
    }
    // -n beyond a file's records: a warning names it, and its tail reads as 0.
    const auto r = lp(dir.path(), "diff a.lp a.lp -n 60");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "tarvik-lp: warning: a.lp holds 50 records; records 51 to 60 read as 0\n"
                     "tarvik-lp: warning: a.lp holds 50 records; records 51 to 60 read as 0\n");
}

TEST(TarvikLpDiff, CsvAndJsonGiveTheSameRunsWithRawValues) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir dir;
    test::write_file(dir / "a.lp", encode_lp(*flat(), N));
    test::write_file(dir / "b.lp", encode_lp(*edited(), N));
    const auto csv = lp(dir.path(), "diff a.lp b.lp --format csv");
    EXPECT_EQ(csv.status, 1);
    // In the coriolis row last_record 1 is below first_record 49, which is how a run over the lap
    // end looks here; records still gives its length, 3. The smallest and largest differences are
    // signed, and the raw columns repeat them in the file's own integers, -300 beside -0.300.
    EXPECT_EQ(csv.out,
              "file,quantity,first_record,last_record,records,smallest_difference,largest_difference,peak_record,"
              "peak_a,peak_b,smallest_difference_raw,largest_difference_raw,peak_a_raw,peak_b_raw\n"
              "b.lp,speed,11,11,1,8.5000,8.5000,11,170.0000,178.5000,5000,5000,100000,105000\n"
              "b.lp,position,21,23,3,0.49997,1.99988,22,0.00000,1.99988,2941,11764,0,11764\n"
              "b.lp,coriolis,49,1,3,-0.300,0.200,1,0.000,-0.300,-300,200,0,-300\n");

    const auto json = lp(dir.path(), "diff a.lp b.lp --format=json");
    EXPECT_EQ(json.status, 1);
    const JsonReading doc = read_json(json.out);
    ASSERT_TRUE(doc.value) << doc.error << "\n" << json.out;
    EXPECT_FALSE(doc.value->member("same")->boolean);
    const Json& pair = doc.value->member("files")->items.at(0);
    EXPECT_EQ(pair.member("records_differing")->number, 7);
    EXPECT_EQ(pair.member("records_differing_by_quantity")->member("coriolis")->number, 3);
    const auto& runs = pair.member("runs")->items;
    // The size is asserted before runs[2] is taken, as indexing past the end of a vector is
    // undefined.
    ASSERT_EQ(runs.size(), 3u);
    const Json& across = runs[2];
    EXPECT_EQ(across.member("quantity")->string, "coriolis");
    EXPECT_EQ(across.member("first_record")->number, 49);
    EXPECT_EQ(across.member("last_record")->number, 1);
    EXPECT_TRUE(across.member("across_lap_end")->boolean);
    // The comparison is exact, so the number in the JSON text has to read back as the very double
    // that the literal -0.3 gives.
    EXPECT_EQ(across.member("smallest_difference")->number, -0.3);
    EXPECT_EQ(across.member("peak_b_raw")->number, -300);

    const JsonReading same = read_json(lp(dir.path(), "diff a.lp a.lp --format json").out);
    ASSERT_TRUE(same.value);
    EXPECT_TRUE(same.value->member("same")->boolean);
    EXPECT_TRUE(same.value->member("files")->items.at(0).member("runs")->items.empty());
}

}  // namespace
