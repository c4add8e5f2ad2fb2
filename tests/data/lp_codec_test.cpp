#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <random>
#include <string>

#include "data/lp_codec.h"
#include "platform/dosfile.h"
#include "platform/graphics.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

std::string hex(std::string_view bytes) {
    std::string out;
    char b[4];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02X ", c);
        out += b;
    }
    if (!out.empty()) out.pop_back();
    return out;
}

TEST(LpCodec, RecordBytes) {
    const struct {
        std::array<std::int32_t, 3> record;
        const char* bytes;
    } cases[] = {
        {{1000, -256, -1}, "E8 03 00 00 00 FF FF FF FF FF FF FF"},
        {{-65536, -16777216, -1000}, "00 00 FF FF 00 00 00 FF 18 FC FF FF"},
        {{-2147483647 - 1, 2147483647, 0}, "00 00 00 80 FF FF FF 7F 00 00 00 00"},
        {{-100000, 1, 256}, "60 79 FE FF 01 00 00 00 00 01 00 00"},
    };
    for (const auto& c : cases) {
        auto m = new_table();
        for (int i = 0; i < 10; ++i) (*m)[i] = c.record;
        const std::string bytes = encode_lp(*m, 10);
        ASSERT_EQ(bytes.size(), 4u + 12 * 10);
        EXPECT_EQ(hex(bytes.substr(0, 4)), "0A 00 00 00");
        EXPECT_EQ(hex(bytes.substr(4, 12)), c.bytes);
        EXPECT_EQ(hex(bytes.substr(4 + 12 * 9, 12)), c.bytes);
        auto back = new_table();
        decode_lp(bytes, 10, *back);
        EXPECT_EQ(*back, *m);
    }
    auto full = new_table();
    EXPECT_EQ(hex(encode_lp(*full, 2420).substr(0, 4)), "74 09 00 00");
}

TEST(LpCodec, RoundTripOfRandomTablesWithExtremes) {
    std::mt19937 rng(2420);
    const std::int32_t extremes[] = {0, 1, -1, 255, 256, -256, 65535, -65536, 2147483647, -2147483647 - 1};
    std::uniform_int_distribution<std::int32_t> any(std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max());
    for (int N : {10, 11, 999, 2420}) {
        auto m = new_table();
        for (int i = 0; i < N; ++i)
            for (int f = 0; f < 3; ++f) (*m)[i][f] = rng() % 4 == 0 ? extremes[rng() % 10] : any(rng);
        const std::string bytes = encode_lp(*m, N);
        EXPECT_EQ(lp_count_field(bytes), N);
        auto back = new_table();
        decode_lp(bytes, N, *back);
        EXPECT_EQ(*back, *m) << N;  // records N to 2419 stay zero on both sides
    }
}

TEST(LpCodec, ShortFileFieldsAreZeroAndTheCountFieldIsNotRead) {
    const std::string bytes = test::lp_bytes({{1, 2, 3}, {4, 5, 6}}, 2420);
    const struct {
        std::size_t size;
        std::array<std::int32_t, 3> r0, r1;
    } cases[] = {
        {bytes.size(), {1, 2, 3}, {4, 5, 6}},
        {bytes.size() - 1, {1, 2, 3}, {4, 5, 0}},  // a field cut short is not half read
        {4 + 12 + 4, {1, 2, 3}, {4, 0, 0}},
        {4 + 11, {1, 2, 0}, {0, 0, 0}},
        {3, {0, 0, 0}, {0, 0, 0}},
        {0, {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        auto m = new_table();
        for (auto& r : *m) r = {9, 9, 9};
        decode_lp(std::string_view(bytes).substr(0, c.size), 10, *m);
        EXPECT_EQ((*m)[0], c.r0) << c.size;
        EXPECT_EQ((*m)[1], c.r1) << c.size;
        for (int i = 2; i < 10; ++i) EXPECT_EQ((*m)[i], (std::array<std::int32_t, 3>{0, 0, 0})) << c.size;
        EXPECT_EQ((*m)[10], (std::array<std::int32_t, 3>{9, 9, 9})) << "only N records are decoded";
    }
    EXPECT_EQ(lp_count_field(bytes), 2420);
    EXPECT_EQ(lp_count_field(bytes.substr(0, 3)), -1);
    EXPECT_EQ(lp_count_field(test::lp_bytes({}, -1)), 4294967295LL);  // upper bytes set: too long, never "missing"
}

// A track directory as the current directory, with graphics started for the
// progress bar.
struct Track {
    test::TempDir dir;
    test::Screen screen;
    Track() { dos::set_current_directory(dir.path()); }
    std::string path(const std::string& name) const { return dir / name; }
};

TEST(LpFiles, ReadsTheFirstNRecordsAndSavesThemWithCountN) {
    Track t;
    std::vector<std::array<std::int32_t, 3>> recs;
    for (int i = 0; i < 15; ++i) recs.push_back({100000 + i, -256 * i, -2147483647 - 1 + i});
    // Count field 99 and 15 records: the caller's N = 12 rules both.
    test::write_file(t.path("RACE.LP"), test::lp_bytes(recs, 99));
    auto m = Inputing("race.lp", 12);
    for (int i = 0; i < 12; ++i) EXPECT_EQ((*m)[i], recs[i]) << i;
    EXPECT_EQ((*m)[12], (std::array<std::int32_t, 3>{0, 0, 0}));

    EXPECT_TRUE(Updating("race.lp", 12, *m));
    recs.resize(12);
    EXPECT_EQ(test::read_file(t.path("RACE.LP")), test::lp_bytes(recs, 12));
    EXPECT_EQ(test::names_in(t.dir.path()), std::set<std::string>{"RACE.LP"}) << "the upper-case file is the one replaced";
}

TEST(LpFiles, ProgressBarAndTheDrawingStateItLeaves) {
    for (int N : {10, 2420}) {
        Track t;
        test::write_file(t.path("pit.lp"), test::lp_bytes({}, N));
        dos::setcolor(14);
        dos::setfillstyle(1, 4);
        dos::bar(0, 400, 639, 479);  // the strip, so the clearing shows
        auto m = Inputing("pit.lp", N);
        for (int x : {20, 35, 215, 234, 600}) EXPECT_EQ(t.screen.at(x, 435), 0) << x;  // cleared
        EXPECT_EQ(t.screen.at(601, 435), 4);
        EXPECT_EQ(t.screen.at(20, 419), 4);
        EXPECT_EQ(t.screen.at(20, 451), 4);
        EXPECT_EQ(dos::getcolor(), 7);
        dos::bar(0, 0, 0, 0);
        EXPECT_EQ(t.screen.at(0, 0), 0) << "fill left solid black";
    }
}

TEST(LpFiles, MissingFileGivesAZeroTableAndStillClearsTheStrip) {
    Track t;
    dos::setfillstyle(1, 4);
    dos::bar(0, 400, 639, 479);
    auto m = Inputing("nothere.lp", 100);
    ASSERT_TRUE(m);
    for (const auto& r : *m) ASSERT_EQ(r, (std::array<std::int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(t.screen.at(300, 435), 0);
    EXPECT_EQ(dos::getcolor(), 7);
}

TEST(LpFiles, AFailedWriteLeavesTheOldFile) {
    Track t;
    const std::string old = test::lp_bytes({{1, 2, 3}}, 1);
    auto m = new_table();
    (*m)[0] = {7, 8, 9};

    // A directory where the file should be.
    test::make_dirs(t.path("pass1.lp"));
    EXPECT_FALSE(Updating("pass1.lp", 10, *m));
    EXPECT_TRUE(fs::is_directory(t.path("pass1.lp")));

    // A directory that does not exist.
    EXPECT_FALSE(Updating("gone\\pass2.lp", 10, *m));
    EXPECT_FALSE(test::file_exists(t.path("gone")));

    // A path through a file, which leaves that file as it was.
    test::write_file(t.path("race.lp"), old);
    EXPECT_FALSE(Updating("race.lp\\x.lp", 10, *m));
    EXPECT_EQ(test::read_file(t.path("race.lp")), old);

    // No temporary left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(t.dir.path())) ++entries;
    EXPECT_EQ(entries, 2);
}

TEST(LpFiles, AReadOnlyFileIsNotReplaced) {
    Track t;
    const std::string old = test::lp_bytes({{1, 2, 3}}, 1);
    test::write_file(t.path("race.lp"), old);
    fs::permissions(t.path("race.lp"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (std::FILE* probe = std::fopen(t.path("race.lp").c_str(), "r+")) {
        std::fclose(probe);
        GTEST_SKIP() << "this user may write read-only files (root): permission bits cannot stop the write";
    }
    auto m = new_table();
    EXPECT_FALSE(Updating("race.lp", 10, *m));
    EXPECT_EQ(test::read_file(t.path("race.lp")), old);
}

}  // namespace
