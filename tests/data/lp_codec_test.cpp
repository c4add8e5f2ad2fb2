/*
 * Pins the byte layout of an LP table and the way it is read back: a four-byte count, then twelve
 * bytes per record, three 32-bit fields with the low byte first. Known records are compared byte
 * for byte, random tables go through encode_lp and back through decode_lp, and cut-off input shows
 * what becomes of absent fields. decode_lp is told how many records to read; the stored count is
 * read separately by lp_count_field.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "data/lp_codec.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

std::string hex(std::string_view bytes) {
    std::string out;
    char b[4];
    // The unsigned char keeps a byte such as FF from being sign-extended to FFFFFFFF, which would
    // not fit a buffer of two digits, a space and the terminator.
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
        // All ten records are alike, so the first at byte 4 and the last at 4 + 12 * 9 = 112 must
        // show the same bytes.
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
    // The two records take 4 + 24 = 28 bytes. At 15 bytes the third field has only three of its
    // four, so it becomes 0.
    for (const auto& c : cases) {
        auto m = new_table();
        // The nines show that decode_lp writes the zeros of absent fields itself, whatever the
        // table held before.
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

}  // namespace
