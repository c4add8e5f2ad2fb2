// tarvik-lp end to end: its whole run on real files in temporary
// directories.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "data/lp_codec.h"
#include "lp_tool/lp_tool_run.h"
#include "data/txt_format.h"
#include "flow/track_files.h"
#include "platform/shown_path.h"
#include "support/test_support.h"
#include "tarvik_version.h"

namespace fs = std::filesystem;

namespace {

using lp_test::contents;
using lp_test::lp;
using lp_test::Result;

// The generator is seeded with N, so the same N gives the same table on each call and a failure
// repeats from run to run. Records 0 to 2 are then set in whole or in part to values the tests
// look for by number; callers pass 10 or more, which leaves room for them.
std::unique_ptr<MTRX> sample(int N) {
    // The C++ standard fixes the output of mt19937 but not that of the library's distributions, so
    // plain % keeps the table alike on every platform.
    std::mt19937 rng(N);
    auto m = new_table();
    // Raw speed falls in 60000 to 119999, coriolis in -10000 to 10000 and position in -200000 to
    // 200000. The draws are unsigned, so they are cast before an offset is subtracted; otherwise a
    // draw of 5 less 10000 would wrap to a huge number.
    for (int i = 0; i < N; ++i)
        (*m)[i] = {static_cast<std::int32_t>(60000 + rng() % 60000), static_cast<std::int32_t>(rng() % 20001) - 10000,
                   static_cast<std::int32_t>(rng() % 400001) - 200000};
    (*m)[0] = {100000, 250, -72353};
    (*m)[1] = {1000000, -2000000, 3000000};  // wider than the columns
    (*m)[2][SPEED] = 0;
    return m;
}

// The expected text is made in this process with read_lp_file and write_txt_file and compared byte
// for byte with the program's. No expected numbers stand here, so a change of the TXT layout
// passes as long as both sides share it.
TEST(TarvikLp, ExportIsTheEditorsExport) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir dir;
    test::Screen screen;  // for the editor's progress bar
    auto m = sample(300);
    test::write_file(dir / "race.lp", encode_lp(*m, 300));
    // The file as the editor reads it, exported as its exit menu does.
    ASSERT_TRUE(write_txt_file(dir.path(), "editor.txt", *read_lp_file(dir.path(), "race.lp", 300), 300));
    const std::string editor = test::read_file(dir / "editor.txt");

    // Without -o the export goes to standard output, and without --format it is TXT. The next run
    // spells out both and has to give the same bytes.
    const Result to_stdout = lp(dir.path(), "export race.lp");
    EXPECT_EQ(to_stdout.status, 0) << to_stdout.err;
    EXPECT_EQ(to_stdout.out, editor);
    const Result to_file = lp(dir.path(), "export race.lp --format txt -o out.txt");
    EXPECT_EQ(to_file.status, 0) << to_file.err;
    EXPECT_EQ(test::read_file(dir / "out.txt"), editor);

    // -n rules the file's count field, as the track's N does in the editor.
    ASSERT_TRUE(write_txt_file(dir.path(), "editor250.txt", *read_lp_file(dir.path(), "race.lp", 250), 250));
    // The count in race.lp is still 300, so the match shows that -n takes its place in the
    // program's export.
    EXPECT_EQ(lp(dir.path(), "export race.lp -n 250").out, test::read_file(dir / "editor250.txt"));
}

// back.lp is compared with what read_txt_file makes of the same text, not with race.lp, because
// TXT rounds the raw values and the random records need not come back exactly.
TEST(TarvikLp, ImportReadsAsTheEditorAndIsStableWithExport) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir dir;
    test::Screen screen;
    auto m = sample(300);
    test::write_file(dir / "race.lp", encode_lp(*m, 300));
    ASSERT_EQ(lp(dir.path(), "export race.lp -o race.txt").status, 0);
    const Result imported = lp(dir.path(), "import race.txt -n 300 -o back.lp");
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(test::read_file(dir / "back.lp"), encode_lp(*read_txt_file(dir.path(), "race.txt", 300), 300));
    auto back = new_table();
    decode_lp(test::read_file(dir / "back.lp"), 300, *back);
    // This record can be held against the original: 1700 mph, -2000 and 510 ft are round values
    // that lose nothing to the rounding. A reader that cut the line at fixed column positions
    // would get them wrong.
    EXPECT_EQ((*back)[1], (*m)[1]) << "the wide line";

    // Once rounded, the values stay put: back.lp exports to race.txt again, and a second import
    // gives the bytes of back.lp again.
    EXPECT_EQ(lp(dir.path(), "export back.lp").out, test::read_file(dir / "race.txt"));
    ASSERT_EQ(lp(dir.path(), "import race.txt -n 300 -o again.lp").status, 0);
    EXPECT_EQ(test::read_file(dir / "again.lp"), test::read_file(dir / "back.lp"));

    // LF-only lines read the same.
    std::string lf = test::read_file(dir / "race.txt");
    // The export ends its lines in CR LF, so dropping each CR leaves the same records with bare
    // LF.
    std::erase(lf, '\r');
    test::write_file(dir / "lf.txt", lf);
    ASSERT_EQ(lp(dir.path(), "import lf.txt -n 300 -o lf.lp").status, 0);
    EXPECT_EQ(test::read_file(dir / "lf.lp"), test::read_file(dir / "back.lp"));
}

TEST(TarvikLp, InfoAndStats) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir dir;
    auto m = new_table();
    // Speed is constant, coriolis runs from -500 to 499, and position cycles through seven values
    // from -17647 (i % 7 is 0) to 5882 * 6 - 17647 = 17645. These are the extremes that info has
    // to print below.
    for (int i = 0; i < 1000; ++i) (*m)[i] = {100000, i - 500, 5882 * (i % 7) - 17647};
    test::write_file(dir / "race.lp", encode_lp(*m, 1000));

    const Result stats = lp(dir.path(), "stats race.lp");
    EXPECT_EQ(stats.status, 0) << stats.err;
    // At one constant speed the two lines still differ, 43.71 s against 43.753 s and 170.17 mph
    // against 169.999 mph. They are separate calculations and each is pinned, so neither can stand
    // in for the other.
    EXPECT_EQ(stats.out,
              "race.lp: 1000 records\n"
              "status panel: lap 43.71 s, average 170.17 mph, top 170 mph\n"
              "export:       lap 43.753 s, average 169.999 mph, top 170.000 mph\n");

    const Result info = lp(dir.path(), "info race.lp");
    EXPECT_EQ(info.status, 0) << info.err;
    // The size is 4 bytes of count field plus 12 for each of 1000 records. Raw -500 prints as
    // -0.500, and raw -17647 as -2.99999 ft, at about 5882.35 raw units to the foot.
    EXPECT_EQ(info.out,
              "file: race.lp\nsize: 12004 bytes\ncount field: 1000\nrecords: 1000\n"
              "speed [mph]    min 170.0000  max 170.0000\n"
              "coriolis       min -0.500  max 0.499\n"
              "position [ft]  min -2.99999  max 2.99965\n");
}

TEST(TarvikLp, CsvAndJson) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir dir;
    auto m = sample(10);
    test::write_file(dir / "pit.lp", encode_lp(*m, 10));
    const Result csv = lp(dir.path(), "export pit.lp --format csv");
    ASSERT_EQ(csv.status, 0) << csv.err;
    // The inner find gives the end of the head line and the outer one the end of the first record,
    // so exactly two lines are compared.
    EXPECT_EQ(csv.out.substr(0, csv.out.find('\n', csv.out.find('\n') + 1) + 1),
              "record,speed_mph,coriolis,position_ft,speed_raw,coriolis_raw,position_raw\n"
              "1,170.0000,0.250,-12.30001,100000,250,-72353\n");
    // The leading newline ties the match to the start of a line. Raw speed 1000000 appears scaled
    // as 1700.0000 and again unscaled among the last three columns.
    EXPECT_NE(csv.out.find("\n2,1700.0000,-2000.000,510.00000,1000000,-2000000,3000000\n"), std::string::npos);
    // One head line and ten records, each ended by a newline.
    EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 11);

    // The form with an equals sign is accepted as well as the two-word form used above.
    const Result json = lp(dir.path(), "export pit.lp --format=json -o pit.json");
    ASSERT_EQ(json.status, 0) << json.err;
    const std::string text = test::read_file(dir / "pit.json");
    // 23 is the length of the expected opening, from the brace to the comma after the count.
    EXPECT_EQ(text.substr(0, 23), "{\n  \"record_count\": 10,");
    EXPECT_NE(text.find("{\"record\": 1, \"speed_mph\": 170.0000, \"coriolis\": 0.250, \"position_ft\": -12.30001, "
                        "\"speed_raw\": 100000, \"coriolis_raw\": 250, \"position_raw\": -72353},"),
              std::string::npos);
    // The last record closes without a comma, since JSON allows none before the closing bracket.
    const std::string tail = "}\n  ]\n}\n";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

// Bad input: status 1, one line naming the file and the reason, nothing
// written (an existing output keeps its bytes).
TEST(TarvikLp, BadInputWritesNothing) {
    SKIP_UNLESS_PROGRAMS_START();
    const std::string ok = encode_lp(*sample(20), 20);
    std::string long_count = ok;
    // The count is stored low byte first and 20 fits in one byte, so changing byte 0 is enough.
    long_count[0] = 21;  // says 21 records, holds 20
    // Rows are built to fail for one reason. A count of 9 followed by 12 * 11 zero bytes has the
    // valid size of 20 records, so the count is what is refused. The row with upper bytes set has
    // 10 in its low half and room for 10 records, and its string needs an explicit length because
    // of the zero bytes. Giving -n 20 does not excuse a file that says 21.
    const struct {
        const char* name;
        std::string file;  // the input's bytes; "<dir>" makes a directory
        const char* args;
        std::string reason;
    } cases[] = {
        {"odd size", ok + "x", "export in.lp -o out.lp", "not an LP file"},
        {"no count field", "abc", "info in.lp", "not an LP file"},
        {"count beyond the records", long_count, "export in.lp -n 20 -o out.lp", "says 21 records, it holds 20"},
        {"count too small", encode_lp(*sample(20), 9) + std::string(12 * 11, '\0'), "export in.lp -o out.lp",
         "outside 10 to 2420"},
        {"count too small for stats", test::lp_bytes({{1, 2, 3}}, 1), "stats in.lp", "outside 10 to 2420"},
        {"count with its upper bytes set", std::string("\x0a\x00\x01\x00", 4) + std::string(120, '\0'),
         "export in.lp -o out.lp", "not an LP file"},
        {"missing file", "", "export gone.lp -o out.lp", "gone.lp: no such file"},
        {"a directory", "<dir>", "info in.lp", "in.lp: is a directory"},
        {"too few record lines",
         "No., Speed[mph], Coriolis[?], Position [ft]\r\n\r\n   1.  170.00,  0.25,  -12.3,\r\n\r\n"
         "LapTime: ~ 0.000 sec.\r\n",
         "import in.lp -n 10 -o out.lp", "holds 1 record;"},
        {"output cannot be written", ok, "export in.lp -o nodir/out.txt",
         dos::shown_path("nodir/out.txt") + ": cannot be written"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        // A row with an empty file field leaves in.lp unmade; the missing-file row names gone.lp,
        // which no row creates.
        if (c.file == "<dir>") test::make_dirs(dir / "in.lp");
        else if (!c.file.empty()) test::write_file(dir / "in.lp", c.file);
        // With an earlier out.lp in place, the comparison at the end notices an overwrite or a
        // truncation, not just a new file.
        test::write_file(dir / "out.lp", "old");
        const auto before = contents(dir.path());
        const Result r = lp(dir.path(), c.args);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
        // rfind starting at 0 can match only at the very front, so this reads as "begins with".
        EXPECT_EQ(r.err.rfind("tarvik-lp: ", 0), 0u) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.name << ": " << r.err;
        // When the output is at fault the message names out.txt, not the input, so any of the
        // three names will do here.
        EXPECT_TRUE(r.err.find("in.lp") != std::string::npos || r.err.find("gone.lp") != std::string::npos ||
                    r.err.find("out.txt") != std::string::npos)
            << c.name << ": " << r.err;
        EXPECT_EQ(contents(dir.path()), before) << c.name;
    }
}

TEST(TarvikLp, UsageErrorsAndHelp) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir dir;
    test::write_file(dir / "race.lp", encode_lp(*sample(20), 20));
    // -n is tried one step outside its range at both ends, 9 and 2421 for 10 to 2420, and 12x
    // shows that trailing characters are refused instead of being read as 12. Other rows give a
    // command an option it does not take, such as info with -n or stats with -o.
    for (const char* args : {"", "frobnicate race.lp", "export", "export race.lp race.lp", "export race.lp -n 9",
                             "export race.lp -n 2421", "export race.lp -n 12x", "export race.lp -n",
                             "export race.lp --format xml", "export race.lp -x", "info race.lp -n 20",
                             "import race.lp race.lp -o out.lp", "import race.lp -n 20", "stats race.lp -o out.lp",
                             "import race.lp -o out.lp --format xml", "diff race.lp", "check", "check race.lp --game gp",
                             "check race.lp --brake-g -1", "export race.lp race.lp -o out.lp"}) {
        const Result r = lp(dir.path(), args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
        EXPECT_FALSE(test::file_exists(dir / "out.lp")) << args;
    }
    const Result version = lp(dir.path(), "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("tarvik-lp ") + TARVIK_VERSION + "\n");
    const Result help = lp(dir.path(), "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("  --version "), std::string::npos);
    // The spaces around the name match an entry in the command list, so a mention inside a
    // sentence does not count. A new command belongs in this list too, or its help goes unchecked.
    for (const char* command : {"info", "stats", "export", "import", "diff", "check", "demo"}) {
        EXPECT_NE(help.out.find(std::string("  ") + command + " "), std::string::npos) << command;
        const Result own = lp(dir.path(), std::string(command) + " --help");
        EXPECT_EQ(own.status, 0) << command;
        EXPECT_EQ(own.out.rfind(std::string("usage: tarvik-lp ") + command, 0), 0u) << own.out;
        EXPECT_GT(std::count(own.out.begin(), own.out.end(), '\n'), 1) << "a line or two of what it does";
    }
}

// Import reads what export writes and nothing else: status 1, a line
// naming the file and what is wrong, and no file.
TEST(TarvikLp, ImportRefusesWhatIsNoExport) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir dir;
    auto m = sample(40);
    test::write_file(dir / "race.lp", encode_lp(*m, 40));
    ASSERT_EQ(lp(dir.path(), "export race.lp -o race.txt").status, 0);
    ASSERT_EQ(lp(dir.path(), "export race.lp --format json -o race.json").status, 0);
    std::string broken = test::read_file(dir / "race.txt");
    broken.replace(broken.find("\n  12.") + 1, 5, "  12,");
    test::write_file(dir / "broken.txt", broken);
    test::write_file(dir / "words.txt", "a list\r\n1 2 3\r\n");
    test::write_file(dir / "numbers.csv", "1,2,3\n4,5,6\n");
    // numbers.csv without --format is reported as no TXT export, so the file's ending alone does
    // not select CSV. Asking for 41 records of a text that holds 40 is an error here, whereas
    // export of a short LP file warns and fills up with zeros.
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"import race.json --format txt -o out.lp",
         "race.json: not a TXT export (it does not begin with the export's two head lines)"},
        {"import words.txt -o out.lp", "words.txt: not a TXT export"},
        {"import numbers.csv -o out.lp", "numbers.csv: not a TXT export"},
        {"import numbers.csv --format csv -o out.lp", "numbers.csv: not a CSV export"},
        {"import race.lp -o out.lp", "race.lp: not a TXT export"},
        {"import broken.txt -o out.lp", "broken.txt: line 14: not a record line"},
        {"import race.txt -n 41 -o out.lp", "race.txt: holds 40 records, fewer than -n 41"},
    };
    for (const auto& c : cases) {
        const Result r = lp(dir.path(), c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_EQ(lp_test::lines(r.err), 1) << c.args << ": " << r.err;
        // Each message is matched as a beginning, so the program may add detail after it.
        EXPECT_EQ(r.err.rfind(std::string("tarvik-lp: ") + c.message, 0), 0u) << c.args << ": " << r.err;
        EXPECT_FALSE(test::file_exists(dir / "out.lp")) << c.args;
    }
}

// Each format goes through the chain race.lp, one, one.lp, two, two.lp, three, so that the first
// pass can be told apart from the later ones.
TEST(TarvikLp, EveryFormatRoundTrips) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir dir;
    auto m = sample(300);
    test::write_file(dir / "race.lp", encode_lp(*m, 300));
    for (const std::string format : {"csv", "json", "txt"}) {
        SCOPED_TRACE(format);
        const std::string f = " --format " + format;
        ASSERT_EQ(lp(dir.path(), "export race.lp -o one." + format + f).status, 0);
        // Neither --format nor -n is given, so import has to find the format and the record count
        // from the file itself.
        ASSERT_EQ(lp(dir.path(), "import one." + format + " -o one.lp").status, 0) << format;
        ASSERT_EQ(lp(dir.path(), "export one.lp -o two." + format + f).status, 0);
        ASSERT_EQ(lp(dir.path(), "import two." + format + " -o two.lp").status, 0);
        ASSERT_EQ(lp(dir.path(), "export two.lp -o three." + format + f).status, 0);
        // CSV and JSON carry the raw values: the same file at once. TXT rounds
        // them to its decimals once, then gives the same text again and again.
        EXPECT_EQ(test::read_file(dir / ("three." + format)), test::read_file(dir / ("two." + format)));
        EXPECT_EQ(test::read_file(dir / "two.lp"), test::read_file(dir / "one.lp"));
        // TXT is left out because its first pass may round, so one.lp need not equal race.lp.
        if (format != "txt") {
            EXPECT_EQ(test::read_file(dir / "one.lp"), test::read_file(dir / "race.lp"));
            EXPECT_EQ(test::read_file(dir / ("two." + format)), test::read_file(dir / ("one." + format)));
        }
    }
}

TEST(TarvikLp, SeveralFilesAndHonestCounts) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir dir;
    test::write_file(dir / "a.lp", encode_lp(*sample(20), 20));
    test::write_file(dir / "b.lp", encode_lp(*sample(30), 30));
    test::write_file(dir / "bad.lp", "abc");

    const Result info = lp(dir.path(), "info a.lp b.lp");
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("file: a.lp\n"), std::string::npos);
    EXPECT_NE(info.out.find("\n\nfile: b.lp\n"), std::string::npos);
    // The bad file stands in the middle: b.lp still has to be reported after it, although the run
    // ends with status 1.
    const Result stats = lp(dir.path(), "stats a.lp bad.lp b.lp");
    EXPECT_EQ(stats.status, 1);
    EXPECT_EQ(stats.out.rfind("a.lp: 20 records\n", 0), 0u);
    EXPECT_NE(stats.out.find("\nb.lp: 30 records\n"), std::string::npos);
    EXPECT_EQ(stats.err, "tarvik-lp: bad.lp: not an LP file: its size, 3 bytes, is not 4 + 12 per record\n");

    // -n beyond the records a file holds: said by every command that takes
    // it, naming the file and its records; the tail reads as 0 (check
    // checks the records the file holds).
    const Result beyond = lp(dir.path(), "stats a.lp -n 25");
    // Reading past the end is a warning on the error stream, not a failure.
    EXPECT_EQ(beyond.status, 0);
    EXPECT_EQ(beyond.out.rfind("a.lp: 25 records\n", 0), 0u);
    const std::string read_as_0 = "tarvik-lp: warning: a.lp holds 20 records; records 21 to 25 read as 0\n";
    // b.lp holds 30 records, enough for -n 25, so the rows with two files expect one warning,
    // about a.lp.
    const struct {
        const char* args;
        std::string err;
    } warned[] = {
        {"stats a.lp b.lp -n 25", read_as_0},
        {"export a.lp -n 25", read_as_0},
        {"diff b.lp a.lp -n 25", read_as_0},
        {"check a.lp -n 25 --game nascar2", "tarvik-lp: warning: a.lp holds 20 records; only those are checked\n"},
    };
    for (const auto& w : warned) EXPECT_EQ(lp(dir.path(), w.args).err, w.err) << w.args;

    // Into a directory, made when missing, each file under its own name.
    const Result both = lp(dir.path(), "export a.lp b.lp --format json -o out/");
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(test::read_file(dir / "out/a.json"), lp(dir.path(), "export a.lp --format json").out);
    EXPECT_EQ(test::read_file(dir / "out/b.json"), lp(dir.path(), "export b.lp --format json").out);
    // No trailing slash this time: out is taken as a directory because it already is one.
    EXPECT_EQ(lp(dir.path(), "export a.lp -o out").status, 0) << "an existing directory";
    EXPECT_EQ(test::read_file(dir / "out/a.txt"), lp(dir.path(), "export a.lp").out);
    // A bad file among them: nothing is written.
    const auto before = contents(dir.path());
    // a.lp is good and comes first, so bad.lp has to be found before the export of a.lp is put in
    // place.
    EXPECT_EQ(lp(dir.path(), "export a.lp bad.lp -o new/").status, 1);
    EXPECT_EQ(contents(dir.path()), before);
    // Two inputs cannot share one output file, which is a usage error and not bad input.
    EXPECT_EQ(lp(dir.path(), "export a.lp b.lp -o one.txt").status, 2);
    // x/a.lp does not exist, yet the status is 2 and not 1: the clash of output names takes
    // precedence over the missing input.
    EXPECT_EQ(lp(dir.path(), "export a.lp x/a.lp -o out/").status, 2) << "both would be out/a.txt";
}

}  // namespace
