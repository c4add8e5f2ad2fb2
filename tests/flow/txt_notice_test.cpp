// Exports that are not what they seem load as ever when the user answers
// t, and the editor's first passes say what was met: record lines that
// shift, lines that run out, and an export older than its LP file.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <string>
#include <vector>

#include "data/txt_format.h"
#include "flow/flow_fixture.h"
#include "support/test_support.h"

namespace {

constexpr int N = 100;

// The text without its line `number` (counted from 1), or with it twice.
std::string without_line(const std::string& text, int number) {
    std::size_t at = 0;
    for (int k = 1; k < number; ++k) at = text.find('\n', at) + 1;
    return text.substr(0, at) + text.substr(text.find('\n', at) + 1);
}
std::string with_line_twice(const std::string& text, int number) {
    std::size_t at = 0;
    for (int k = 1; k < number; ++k) at = text.find('\n', at) + 1;
    const std::size_t end = text.find('\n', at) + 1;
    return text.substr(0, end) + text.substr(at, end - at) + text.substr(end);
}

struct Game {
    test::TempDir root;
    std::string program, track;
    test::TrackLayout layout;
    Game() {
        program = test::make_game(root.path(), 0);
        layout.trkid = "austral";
        layout.N = N;
        test::make_track(root.path(), layout);
        track = root / "tracks/austral/";
        test::make_dirs(track + "tarvik");
        for (int slot = 1; slot <= 9; ++slot) put_export(slot, export_text(slot));
    }
    std::string export_text(int slot) const {
        auto m = new_table();
        for (int i = 0; i < N; ++i) (*m)[i] = layout.value(slot, i);
        return to_crlf(format_txt(*m, N));
    }
    std::string export_path(int slot) const { return track + "tarvik/" + filenames2[slot]; }
    void put_export(int slot, const std::string& text) const { test::write_file(export_path(slot), text); }
};

// The game loaded from its exports: each expected notice on a pass of its
// own, then none; the session leaves by writing the exports again (TAB), so
// they show the tables as loaded.
void expect_notices(const Game& g, const std::vector<std::string>& expected) {
    std::string keys = "a t";
    for (std::size_t k = 0; k <= expected.size(); ++k) keys += " SHOT RIGHT";
    keys += " ESC TAB";
    auto s = test::run_program(g.program, keys);
    ASSERT_EQ(s->host.shots().size(), expected.size() + 1);
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(expected[k]);
        EXPECT_LE(expected[k].size(), 61u);
        EXPECT_TRUE(test::shows(s->host.shots()[k], 150, 469, expected[k], dos::WHITE));
    }
    EXPECT_FALSE(test::shows(s->host.shots().back(), 150, 469, expected.back(), dos::WHITE));  // then no more
}

TEST(TxtNotices, ShiftedAndShortExportsAreNamedAndLoadAsEver) {
    Game g;
    // Record 50 (line 52) of race.txt deleted, and of pit.txt doubled: there records 51 to 99
    // move down a slot and 100 drops out.
    const std::string race = without_line(g.export_text(9), 52);
    const std::string pit = with_line_twice(g.export_text(8), 52);
    // pace.txt cut after record 60, footer and all.
    std::string pace = g.export_text(5);
    pace = pace.substr(0, pace.find("  61."));
    g.put_export(9, race);
    g.put_export(8, pit);
    g.put_export(5, pace);
    expect_notices(g, {
                          "pace.txt: 60 of 100 records; the rest reads as 0.",
                          "pit.txt: record 50 twice, 49 after it moved down.",
                          "race.txt: record 50 missing, 50 after it moved up.",
                          "race.txt: 99 of 100 records; the rest reads as 0.",
                      });
    // The values loaded are those the export's lines give, shifts and all.
    for (const auto& [slot, text] : {std::pair{9, race}, {8, pit}, {5, pace}}) {
        auto m = new_table();
        parse_txt(text, N, *m);
        EXPECT_EQ(test::read_file(g.export_path(slot)), to_crlf(format_txt(*m, N))) << filenames2[slot];
    }
}

TEST(TxtNotices, AnExportOlderThanItsLpFileAndOtherInValueIsNamed) {
    Game g;
    // pass1.lp saved after its export with another speed in record 8;
    // pass2.txt as old, but its LP file as it was: no notice.
    std::vector<std::array<std::int32_t, 3>> pass1;
    for (int i = 0; i < N; ++i) pass1.push_back(g.layout.value(6, i));
    pass1[7][SPEED] += 1000;
    test::write_file(g.track + "pass1.lp", test::lp_bytes(pass1, N));
    const std::time_t then = std::time(nullptr) - 48 * 3600;  // two days before
    utimbuf times{then, then};
    for (int slot : {6, 7}) ASSERT_EQ(utime(g.export_path(slot).c_str(), &times), 0);
    struct stat st {};
    ASSERT_EQ(stat(g.export_path(6).c_str(), &st), 0);
    if (st.st_mtime != then) GTEST_SKIP() << "this file system does not set a file's time as asked";
    ASSERT_EQ(stat((g.track + "pass1.lp").c_str(), &st), 0);
    const std::time_t lp_seconds = st.st_mtime;
    const std::tm tm = *std::localtime(&lp_seconds);
    char stale[80];
    std::snprintf(stale, sizeof stale, "pass1.txt is older than pass1.lp (%02d-%02d %02d:%02d).", tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min);
    expect_notices(g, {stale});
    // Loaded as the export gives it all the same.
    EXPECT_EQ(test::read_file(g.export_path(6)), g.export_text(6));
}

TEST(TxtNotices, EachFitsTheMessageLineAtItsLongest) {
    std::string longest;
    auto m = new_table();
    const std::string full = to_crlf(format_txt(*m, RECORDS));
    for (int slot = 1; slot <= 10; ++slot) {
        for (const std::string& text : {without_line(full, 1002), with_line_twice(full, 1002), full.substr(0, 4000)})
            for (const std::string& notice : txt_reading_notices(filenames2[slot], text, RECORDS))
                if (notice.size() > longest.size()) longest = notice;
        const std::string stale = std::string(filenames2[slot]) + " is older than " + filenames[slot] + " (12-31 23:59).";
        if (stale.size() > longest.size()) longest = stale;
    }
    EXPECT_LE(longest.size(), 61u) << longest;
}

}  // namespace
