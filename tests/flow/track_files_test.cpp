/*
 * Checks the reading and writing of LP and TXT track files against real files in a temporary
 * directory and pixels on a drawn screen. Files are set up and inspected through the test helpers,
 * while the code under test gets the directory and a DOS-style name separately, often in another
 * case than the one on disk. Reads must give a full table, zeros where nothing was read, and leave
 * the progress strip cleared. Failed writes must return false and leave the directory's entries as
 * they were.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "data/txt_format.h"
#include "flow/track_files.h"
#include "platform/dosfile.h"
#include "platform/graphics.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

using Record = std::array<std::int32_t, 3>;

// A track directory, with graphics started for the progress bar. The
// current directory stays where the test runs: the files are found by the
// directory named.
struct Track {
    test::TempDir dir;
    test::Screen screen;
    std::string path(const std::string& name) const { return dir / name; }
};

// The same with the export directory in it.
struct TxtTrack : Track {
    // Upper case on disk, while the tests ask for "tarvik\\...", so a passing export also shows
    // that directory names match whatever their case.
    TxtTrack() { test::make_dirs(dir / "TARVIK"); }
};

TEST(TrackFiles, LpReadsTheFirstNRecordsAndSavesThemWithCountN) {
    Track t;
    std::vector<std::array<std::int32_t, 3>> recs;
    // The third value starts at the smallest 32-bit integer, written as -2147483647 - 1 because
    // 2147483648 does not fit an int literal.
    for (int i = 0; i < 15; ++i) recs.push_back({100000 + i, -256 * i, -2147483647 - 1 + i});
    // Count field 99 and 15 records: the caller's N = 12 rules both.
    test::write_file(t.path("RACE.LP"), test::lp_bytes(recs, 99));
    auto m = read_lp_file(t.dir.path(), "race.lp", 12);
    for (int i = 0; i < 12; ++i) EXPECT_EQ((*m)[i], recs[i]) << i;
    // The file does hold a record 12, so a zero here shows that reading stopped at N.
    EXPECT_EQ((*m)[12], (std::array<std::int32_t, 3>{0, 0, 0}));

    EXPECT_TRUE(write_lp_file(t.dir.path(), "race.lp", *m, 12));
    recs.resize(12);
    EXPECT_EQ(test::read_file(t.path("RACE.LP")), test::lp_bytes(recs, 12));
    EXPECT_EQ(test::names_in(t.dir.path()), std::set<std::string>{"RACE.LP"}) << "the upper-case file is the one replaced";
}

TEST(TrackFiles, ProgressBarAndTheDrawingStateItLeaves) {
    // The shortest and longest tables must leave the same cleared strip, so its width may not
    // depend on N.
    for (int N : {10, 2420}) {
        Track t;
        test::write_file(t.path("pit.lp"), test::lp_bytes({}, N));
        // Colours other than the expected 7 and black, so the checks below can't pass on state
        // that was left untouched.
        dos::setcolor(14);
        dos::setfillstyle(1, 4);
        dos::bar(0, 400, 639, 479);  // the strip, so the clearing shows
        auto m = read_lp_file(t.dir.path(), "pit.lp", N);
        for (int x : {20, 35, 215, 234, 600}) EXPECT_EQ(t.screen.at(x, 435), 0) << x;  // cleared
        // Column 601 and rows 419 and 451 keep colour 4, so the clearing stops at column 600 and
        // within rows 420 to 450.
        EXPECT_EQ(t.screen.at(601, 435), 4);
        EXPECT_EQ(t.screen.at(20, 419), 4);
        EXPECT_EQ(t.screen.at(20, 451), 4);
        EXPECT_EQ(dos::getcolor(), 7);
        // Paints one pixel with whatever fill is current; a fill still set to 4 would show here.
        dos::bar(0, 0, 0, 0);
        EXPECT_EQ(t.screen.at(0, 0), 0) << "fill left solid black";
    }
}

TEST(TrackFiles, LpMissingFileGivesAZeroTableAndStillClearsTheStrip) {
    Track t;
    dos::setfillstyle(1, 4);
    dos::bar(0, 400, 639, 479);
    auto m = read_lp_file(t.dir.path(), "nothere.lp", 100);
    ASSERT_TRUE(m);
    for (const auto& r : *m) ASSERT_EQ(r, (std::array<std::int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(t.screen.at(300, 435), 0);
    EXPECT_EQ(dos::getcolor(), 7);
}

TEST(TrackFiles, LpAFailedWriteLeavesTheOldFile) {
    Track t;
    const std::string old = test::lp_bytes({{1, 2, 3}}, 1);
    auto m = new_table();
    (*m)[0] = {7, 8, 9};

    // A directory where the file should be.
    test::make_dirs(t.path("pass1.lp"));
    EXPECT_FALSE(write_lp_file(t.dir.path(), "pass1.lp", *m, 10));
    EXPECT_TRUE(fs::is_directory(t.path("pass1.lp")));

    // A directory that does not exist.
    EXPECT_FALSE(write_lp_file(t.dir.path(), "gone\\pass2.lp", *m, 10));
    // A failed save must not create the missing parent directory either.
    EXPECT_FALSE(test::file_exists(t.path("gone")));

    // A path through a file, which leaves that file as it was.
    test::write_file(t.path("race.lp"), old);
    EXPECT_FALSE(write_lp_file(t.dir.path(), "race.lp\\x.lp", *m, 10));
    EXPECT_EQ(test::read_file(t.path("race.lp")), old);

    // No temporary left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(t.dir.path())) ++entries;
    // The two are the directory pass1.lp and the file race.lp.
    EXPECT_EQ(entries, 2);
}

TEST(TrackFiles, LpAReadOnlyFileIsNotReplaced) {
    Track t;
    const std::string old = test::lp_bytes({{1, 2, 3}}, 1);
    test::write_file(t.path("race.lp"), old);
    // On POSIX a rename over a file needs write permission on its directory only, so the refusal
    // has to come from the file's own mode bits.
    fs::permissions(t.path("race.lp"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Root too: the missing write bits alone make the file read-only.
    auto m = new_table();
    EXPECT_FALSE(write_lp_file(t.dir.path(), "race.lp", *m, 10));
    EXPECT_EQ(test::read_file(t.path("race.lp")), old);
}


TEST(TrackFiles, TxtWrittenWithCrLfAndReadBack) {
    TxtTrack t;
    auto m = new_table();
    for (int i = 0; i < 50; ++i) (*m)[i] = {100000 + 17 * i, 250 - i, -72353 + 1000 * i};
    ASSERT_TRUE(write_txt_file(t.dir.path(), "tarvik\\race.txt", *m, 50));
    const std::string disk = test::read_file(t.dir / "TARVIK/race.txt");
    EXPECT_EQ(disk, to_crlf(format_txt(*m, 50)));
    // The heading's 43 characters and two CR LF pairs make 47.
    EXPECT_EQ(disk.substr(0, 47), "No., Speed[mph], Coriolis[?], Position [ft]\r\n\r\n");
    EXPECT_EQ(std::count(disk.begin(), disk.end(), '\n'), std::count(disk.begin(), disk.end(), '\r'));

    dos::setfillstyle(1, 4);
    dos::bar(0, 400, 639, 479);
    auto back = read_txt_file(t.dir.path(), "tarvik\\RACE.TXT", 50);
    auto want = new_table();
    // The expected table goes through the text form too, so the test does not demand that the text
    // keeps each value of m exactly.
    parse_txt(format_txt(*m, 50), 50, *want);
    EXPECT_EQ(*back, *want);
    EXPECT_EQ(t.screen.at(300, 435), 0);
    EXPECT_EQ(dos::getcolor(), 7);

    auto missing = read_txt_file(t.dir.path(), "tarvik\\pit.txt", 50);
    for (const auto& r : *missing) ASSERT_EQ(r, (Record{0, 0, 0}));
}

TEST(TrackFiles, TxtAFailedWriteLeavesTheOldFile) {
    TxtTrack t;
    auto m = new_table();
    test::make_dirs(t.dir / "TARVIK/race.txt");
    EXPECT_FALSE(write_txt_file(t.dir.path(), "tarvik\\race.txt", *m, 10));
    EXPECT_TRUE(fs::is_directory(t.dir / "TARVIK/race.txt"));
    EXPECT_FALSE(write_txt_file(t.dir.path(), "nodir\\race.txt", *m, 10));
    test::write_file(t.dir / "TARVIK/pit.txt", "old");
    EXPECT_FALSE(write_txt_file(t.dir.path(), "tarvik\\pit.txt\\x", *m, 10));
    EXPECT_EQ(test::read_file(t.dir / "TARVIK/pit.txt"), "old");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(t.dir / "TARVIK")) ++entries;
    // The directory race.txt and the file pit.txt.
    EXPECT_EQ(entries, 2) << "no temporary left";
}

}  // namespace
