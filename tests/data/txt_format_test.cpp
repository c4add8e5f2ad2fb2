/*
 * Turns tables of raw integer records into text with format_txt and reads text back with
 * parse_txt, checking both directions against literal lines, against printf and against a second
 * reader. A table is filled in raw units, such as 100000 for 170.00 mph, and the record count N is
 * passed along with it, so a test may use just its first records. record_lines cuts an export into
 * lines, and read_line sends one line through the parser by itself. Later tests chain the two
 * functions, to see that wide lines keep the records in step and that a second pass changes
 * nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <random>
#include <string>

#include "data/txt_format.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

using Record = std::array<std::int32_t, 3>;

// The record lines of an export, without the head and the footer.
std::vector<std::string> record_lines(const std::string& text, int N) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (int k = 0; k < N + 2; ++k) {
        const std::size_t end = text.find('\n', at);
        if (k >= 2) lines.push_back(text.substr(at, end - at));
        // npos + 1 wraps to 0, so a text of fewer than N + 2 lines would be read from its head
        // again; callers pass the N the text was made with.
        at = end + 1;
    }
    return lines;
}

Record read_line(const std::string& line) {
    // The line becomes record 0 behind a two-line head, and the count of 1 asks for nothing after
    // it.
    auto m = new_table();
    parse_txt("head\n\n" + line + "\n", 1, *m);
    return (*m)[0];
}

TEST(TxtExport, ExampleLinesAndTheirValuesReadBack) {
    auto m = new_table();
    (*m)[0] = {100000, 250, -72353};
    (*m)[2419] = {123456, -15000, 170000};
    const std::string text = format_txt(*m, 2420);
    const auto lines = record_lines(text, 2420);
    EXPECT_EQ(text.substr(0, 45), "No., Speed[mph], Coriolis[?], Position [ft]\n\n");
    EXPECT_EQ(lines[0], "   1.  170.00,  0.25,  -12.3,");
    EXPECT_EQ(lines[1], "   2.    0.00,  0.00,    0.0,");
    EXPECT_EQ(lines[2419], "2420.  209.88,  -15.00,   28.9,");
    EXPECT_EQ(read_line(lines[0]), (Record{100000, 250, -72353}));
    // 209.88 / 0.0017 is 123458.8, and the nearest raw value is 123459, so two printed decimals do
    // not bring 123456 back.
    EXPECT_EQ(read_line(lines[2419]), (Record{123459, -15000, 170000}));
}

TEST(TxtExport, WorkedExampleFooter) {
    auto m = new_table();
    for (int i = 0; i < 1000; ++i) (*m)[i][SPEED] = 100000;
    const std::string text = format_txt(*m, 1000);
    const std::string footer = "\nLapTime: ~43.753 sec.\nAvg.Spd: ~169.999 mph.\nTopSpeed: 170.000 mph.\n";
    // Stops here on a shorter text, because the unsigned subtraction below would wrap.
    ASSERT_GE(text.size(), footer.size());
    EXPECT_EQ(text.substr(text.size() - footer.size()), footer);
    // Two line ends in the head, one per record and four in the footer, the first of which leaves
    // a blank line before LapTime.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1000 + 6);
    EXPECT_EQ(record_lines(text, 1000)[999], "1000.  170.00,  0.00,    0.0,");
}

// The record lines are written without printf; they must be printf's to the
// byte, over the whole 32-bit range and at exact halves (0.125, 0.375, ...).
TEST(TxtExport, RecordLinesAreThoseOfPrintf) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<std::int32_t> any(std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max());
    std::uniform_int_distribution<std::int32_t> near(-700000, 700000);
    auto m = new_table();
    // 125, 375 and 625 are exact halves as coriolis (0.125). A speed of 3 is 0.0051, just over
    // half of the last decimal, and a position of 294 is 0.04998, just under it. -1 rounds to a
    // zero that still prints its minus sign.
    const std::int32_t special[] = {0, 1, -1, 125, -125, 375, 625, -2147483647 - 1, 2147483647, 294, -294, 3, -3};
    std::string text;
    // Within a round the 13 special values reach all three fields; the next round moves them to
    // other record numbers. After them, odd indexes draw from the whole 32-bit range and even ones
    // from values of more usual width.
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < RECORDS; ++i)
            for (int f = 0; f < 3; ++f)
                (*m)[i][f] = i < 13 ? special[(i + f + round) % 13] : (i % 2 ? any(rng) : near(rng));
        text = format_txt(*m, RECORDS);
        const auto lines = record_lines(text, RECORDS);
        for (int i = 0; i < RECORDS; ++i) {
            char want[128];
            std::snprintf(want, sizeof want, "%4d.  %6.2lf,  %4.2lf,  %5.1lf,", i + 1,
                          static_cast<double>(to_single((*m)[i][SPEED], SPEED_FACTOR)),
                          static_cast<double>(to_single((*m)[i][CORIOLIS], CORIOLIS_FACTOR)),
                          static_cast<double>(to_single((*m)[i][POSITION], POSITION_FACTOR)));
            // An assertion, so that one wrong rule stops the test at its first line, with the raw
            // values that produced it.
            ASSERT_EQ(lines[i], want) << (*m)[i][0] << " " << (*m)[i][1] << " " << (*m)[i][2];
        }
    }
}

// A standing record adds no time, and a lap of no time has no average.
TEST(TxtExport, FooterWithZeroSpeeds) {
    auto zeros = new_table();
    const std::string text = format_txt(*zeros, 10);
    EXPECT_NE(text.find("\nLapTime: ~ 0.000 sec.\nAvg.Spd: ~ 0.000 mph.\nTopSpeed:  0.000 mph.\n"), std::string::npos)
        << text;
    auto m = new_table();
    // Counting the standing record like the others would give 0.438.
    for (int i = 0; i < 10; ++i) (*m)[i][SPEED] = i == 4 ? 0 : 100000;
    EXPECT_NE(format_txt(*m, 10).find("LapTime: ~ 0.394 sec."), std::string::npos);  // 9 x 0.0437533
}

// Lines the fixed columns fit read the same as before; wider lines and other
// spacing read by their commas.
TEST(TxtImport, RecordLines) {
    // Raw values are the nearest integers: 0x1p3 is 8, and 8 / 0.00017 = 47058.8 gives 47059. The
    // skip of five columns has to yield where it would cut a number: in "12. 170.5,0.5,1.7" it
    // would leave 70.5, yet 170.5 is expected.
    const struct {
        const char* line;
        Record want;
    } cases[] = {
        {"   1.  170.00,  0.25,  -12.3,", {100000, 250, -72353}},
        {"   7.  -99.99,  -99.99,  -99.9,", {-58818, -99990, -587647}},  // 6-wide coriolis, 5-wide position
        {"   8.  999.99,  999.99,  999.9,", {588229, 999990, 5881765}},
        {"   9.    1.70,  1.00,  -1234.5,", {1000, 1000, -7261765}},  // 4-wide coriolis, 7-wide position
        {"  10.  1000.00,  0.25,  -12.3,", {588235, 250, -72353}},       // wide values
        {"  11.  12345.67,  -1234.56,  -12345.6,", {7262159, -1234560, -72621176}},
        {"12. 170.5,0.5,1.7", {100294, 500, 10000}},
        {"  13. 170 ,\t0.25 , -12.3 ,", {100000, 250, -72353}},
        {"  14.  170.00,  0.25,  -12.3,\r", {100000, 250, -72353}},
        {"  170.00,  0.25,  -12.3,", {100000, 250, -72353}},  // no record number
        {"  15.  170.00,  0.25", {100000, 250, 0}},
        {"", {0, 0, 0}},
        {"LapTime: ~43.753 sec.", {0, 0, 0}},
        {"  16.  abc,  0.25,  x,", {0, 250, 0}},
        {"  17.  +170.00,  1e-1,  0x1p3,", {100000, 100, 47059}},  // whatever atof takes
        {"  18.  --1,  +-1,  -0.0,", {0, 0, 0}},
        {"  19.  - 5,  + 1,  -\t1,", {0, 0, 0}},  // a sign apart from its digits is no number
        // The first five columns are skipped whatever record number they carry.
        {"  -1.  170.00,  0.25,  -12.3,", {100000, 250, -72353}},
        {" 1,2.  170.00,  0.25,  -12.3,", {100000, 250, -72353}},
        {"abcd.  170.00,  0.25,  -12.3,", {100000, 250, -72353}},
        {"   1,  170.00,  0.25,  -12.3,", {100000, 250, -72353}},
        {"    1  170.00,  0.25,  -12.3,", {100000, 250, -72353}},
    };
    for (const auto& c : cases) EXPECT_EQ(read_line(c.line), c.want) << c.line;
}

// The fixed columns as a line reader takes them: two head lines by buffers
// of 80 and 40, then per record 5 characters skipped and three chunks of at
// most 9 characters, each ending after a newline, read by atof.
MTRX fixed_columns(const std::string& text, int N) {
    std::size_t at = 0;
    // Returns at most size - 1 characters and moves the shared position on, so successive calls
    // walk through the text. After the five skipped characters, "   1.  170.00,  0.25,  -12.3,"
    // splits into "  170.00,", "  0.25,  " and "-12.3," with its line end.
    auto chunk = [&](std::size_t size) {
        std::string out;
        while (out.size() + 1 < size && at < text.size()) {
            out += text[at++];
            if (out.back() == '\n') break;
        }
        return out;
    };
    chunk(80);
    chunk(40);
    MTRX m{};
    for (int i = 0; i < N; ++i) {
        // The clamp keeps the position inside a text that ends early; the chunks are then empty
        // and atof gives 0.
        at = std::min(at + 5, text.size());
        for (int f = 0; f < 3; ++f) m[i][f] = CEIL(std::atof(chunk(10).c_str()) / FACTOR[f]);
    }
    return m;
}

// Wherever the fixed columns fit a line, reading it by its commas gives
// their values, whatever the first five columns hold.
TEST(TxtImport, CommasGiveTheFixedColumnsValuesWhereTheyFit) {
    std::mt19937 rng(3);
    // The limits follow the column widths: speeds print from -99.99 to 999.99, at most six
    // characters, while positions go down to -1234.5, seven wide, which fits only beside a short
    // coriolis.
    std::uniform_int_distribution<std::int32_t> speed(-58817, 588229), coriolis(-99994, 999994),
        position(-7261764, 5881764);
    std::uniform_int_distribution<int> printable(32, 126);
    std::string text = "No., Speed[mph], Coriolis[?], Position [ft]\n\n";
    int N = 0;
    auto one = new_table();
    while (N < RECORDS) {
        (*one)[0] = {speed(rng), coriolis(rng), position(rng)};
        std::string line = record_lines(format_txt(*one, 1), 1)[0];
        const std::size_t c1 = line.find(',', 8), c2 = line.find(',', c1 + 1);
        // Takes off the comma and two spaces before each value, and for the position the closing
        // comma too. With "  0.25,  -12.3," after the speed, c1 is 13, c2 is 20 and the size 29,
        // so the widths are 4 and 5.
        const std::size_t cor = c2 - c1 - 3, pos = line.size() - c2 - 4;
        // Behind the speed's comma stand cor + pos + 7 characters, line end included, and two
        // chunks of 9 hold 18. A sum above 11 would leave the line end for the next record to trip
        // over. Rejected lines do not raise N.
        if (c1 != 13 || cor > 6 || cor + pos > 11) continue;  // the columns do not fit it
        // Every third accepted line gets random characters in its first five columns, commas and
        // digits among them but no line end, so the line count stays right.
        if (N % 3 == 0)
            for (int k = 0; k < 5; ++k) line[k] = static_cast<char>(printable(rng));
        text += line + "\n";
        ++N;
    }
    auto m = new_table();
    parse_txt(text, N, *m);
    const MTRX want = fixed_columns(text, N);
    for (int i = 0; i < N; ++i) ASSERT_EQ((*m)[i], want[i]) << record_lines(text, N)[i];
}

TEST(TxtImport, AWideLineLeavesTheNextInStep) {
    auto m = new_table();
    (*m)[0] = {1000000, 2000000, -3000000};  // 1700 mph, 2000, -510 ft
    (*m)[1] = {100000, 250, -72353};
    (*m)[2] = {-2147483647 - 1, 2147483647, -2147483647 - 1};
    // Read in chunks of 9, the first line would split into "  1700.00", ",  2000.0" and "0,
    // -510.", giving a coriolis of 0 and leaving "0," for the following record.
    const std::string text = format_txt(*m, 3);
    EXPECT_EQ(record_lines(text, 3)[0], "   1.  1700.00,  2000.00,  -510.0,");
    auto back = new_table();
    parse_txt(text, 3, *back);
    EXPECT_EQ((*back)[0], (Record{1000000, 2000000, -3000000}));
    EXPECT_EQ((*back)[1], (Record{100000, 250, -72353}));
    // Near 3650722 mph neighbouring floats lie 0.25 mph apart, about 147 raw units.
    EXPECT_NEAR((*back)[2][SPEED], -2147483647.0 - 1, 200);  // a float's precision
    EXPECT_NEAR((*back)[2][CORIOLIS], 2147483647.0, 100);
}

TEST(TxtImport, HeadLinesMissingRecordsAndLineEnds) {
    const Record r{100000, 250, -72353};
    const struct {
        const char* name;
        std::string text;
        int records;  // lines that carry r
    } cases[] = {
        {"LF", "No.\n\n   1.  170.00,  0.25,  -12.3,\n   2.  170.00,  0.25,  -12.3,\n", 2},
        {"CR LF", "No.\r\n\r\n   1.  170.00,  0.25,  -12.3,\r\n   2.  170.00,  0.25,  -12.3,\r\n", 2},
        {"no last end", "No.\n\n   1.  170.00,  0.25,  -12.3,\n   2.  170.00,  0.25,  -12.3,", 2},
        {"ends early", "No.\n\n   1.  170.00,  0.25,  -12.3,\n", 1},
        {"head only", "No.\n\n", 0},
        {"one line", "No.", 0},
        {"empty", "", 0},
        {"long head", std::string(200, 'x') + "\n" + std::string(100, 'y') + "\n   1.  170.00,  0.25,  -12.3,\n", 1},
    };
    for (const auto& c : cases) {
        auto m = new_table();
        // The 9s tell a record the parser set to zero from one it left alone: the ten requested
        // must be overwritten even where the text has no line for them, and record 10 must keep
        // its 9s.
        for (auto& rec : *m) rec = {9, 9, 9};
        parse_txt(c.text, 10, *m);
        for (int i = 0; i < 10; ++i) EXPECT_EQ((*m)[i], (i < c.records ? r : Record{0, 0, 0})) << c.name << " " << i;
        EXPECT_EQ((*m)[10], (Record{9, 9, 9})) << c.name;
    }
    // The indexes stand for "LF", "ends early" and "one line", so a case inserted before them
    // shifts these checks.
    EXPECT_EQ(txt_record_lines(cases[0].text), 2);
    EXPECT_EQ(txt_record_lines(cases[3].text), 1);
    EXPECT_EQ(txt_record_lines(cases[5].text), 0);
}

TEST(TxtImport, RoundTripToThePrecisionOfTheTextAndStableAfterIt) {
    std::mt19937 rng(7);
    // Speeds and positions reach 2040 in display units, so many of the lines are wider than the
    // fixed columns.
    std::uniform_int_distribution<std::int32_t> speed(-600000, 1200000), coriolis(-2000000, 2000000),
        position(-12000000, 12000000);
    auto m = new_table();
    for (int i = 0; i < RECORDS; ++i) (*m)[i] = {speed(rng), coriolis(rng), position(rng)};
    (*m)[0] = {0, 0, 0};
    auto once = new_table();
    parse_txt(format_txt(*m, RECORDS), RECORDS, *once);
    // 0.005 / 0.0017 = 2.9, 0.005 / 0.001 = 5 and 0.05 / 0.00017 = 294.1, rounded up.
    const int tolerance[] = {3, 5, 295};  // half the last decimal of each column, in raw units
    for (int i = 0; i < RECORDS; ++i)
        for (int f = 0; f < 3; ++f) ASSERT_LE(std::abs((*once)[i][f] - (*m)[i][f]), tolerance[f]) << i << " " << f;
    // Rounding to a raw speed moves it by at most 0.00085 mph, far less than half of the last
    // printed decimal, so the second export shows the same digits and reads back equal.
    auto twice = new_table();
    parse_txt(format_txt(*once, RECORDS), RECORDS, *twice);
    EXPECT_EQ(*twice, *once);
}

}  // namespace
