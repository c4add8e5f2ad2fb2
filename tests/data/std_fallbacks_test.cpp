/*
 * Holds the compat replacements for two standard library functions to the library's behaviour. One
 * table of texts runs through both compat::from_chars_by_strtod and compat::from_chars, comparing
 * where reading stops, the error code and the value. compat::bit_cast is compared with known IEEE
 * bit patterns.
 */
#include "data/std_fallbacks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

// One text with the number of characters read, the error and the resulting value; failures expect
// the 42 that expect_parse puts there beforehand.
struct Parse {
    const char* text;
    long consumed;
    std::errc ec;
    double value;  // 42 for "left as it was"; compared bit for bit, NaN as NaN
};

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// What from_chars with chars_format::general makes of these.
const Parse PARSES[] = {
    {"1.5", 3, {}, 1.5},
    {"-2.25e3x", 7, {}, -2250.0},
    {"0.1", 3, {}, 0.1},
    {".5", 2, {}, 0.5},
    {"5.", 2, {}, 5.0},
    {"1.5,2", 3, {}, 1.5},
    {"1e", 1, {}, 1.0},
    {"1e+", 1, {}, 1.0},
    {"1E+2", 4, {}, 100.0},
    {"123456789012345678901234567890", 30, {}, 1.2345678901234568e29},
    {"4.9e-324", 8, {}, std::numeric_limits<double>::denorm_min()},
    {"0x1A", 1, {}, 0.0},
    {"-0x1A", 2, {}, -0.0},
    {"-0", 2, {}, -0.0},
    {"inf", 3, {}, inf},
    {"-Infinity", 9, {}, -inf},
    {"nan", 3, {}, nan},
    {"NaN(12)", 7, {}, nan},
    {"1e400", 5, std::errc::result_out_of_range, 42},
    {"-1e-400", 7, std::errc::result_out_of_range, 42},
    {"", 0, std::errc::invalid_argument, 42},
    {"-", 0, std::errc::invalid_argument, 42},
    {".", 0, std::errc::invalid_argument, 42},
    {" 5", 0, std::errc::invalid_argument, 42},
    {"+5", 0, std::errc::invalid_argument, 42},
    {"--5", 0, std::errc::invalid_argument, 42},
    {"-+5", 0, std::errc::invalid_argument, 42},
    {"e5", 0, std::errc::invalid_argument, 42},
};

// Comparing bits tells -0.0 from 0.0, which == treats as equal.
std::uint64_t bits(double d) {
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

void expect_parse(const Parse& c, std::from_chars_result (*parse)(const char*, const char*, double&), const char* which) {
    const std::string text = c.text;
    double value = 42;
    const auto [ptr, ec] = parse(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(ptr - text.data(), c.consumed) << which << " \"" << c.text << '"';
    EXPECT_EQ(ec, c.ec) << which << " \"" << c.text << '"';
    // A NaN has many bit patterns, so only its being NaN is checked.
    if (std::isnan(c.value))
        EXPECT_TRUE(std::isnan(value)) << which << " \"" << c.text << '"';
    else
        EXPECT_EQ(bits(value), bits(c.value)) << which << " \"" << c.text << "\" gave " << value;
}

TEST(StdFallbacks, FromCharsStandInReadsAsTheLibraryDoes) {
    // strtod alone would accept " 5", "+5" and the hexadecimal "0x1A"; from_chars rejects the
    // first two and reads just the 0 of the third. Out of range, as with "1e400", the whole text
    // is consumed but the value stays untouched.
    for (const Parse& c : PARSES) {
        expect_parse(c, compat::from_chars_by_strtod, "stand-in");
        expect_parse(c, compat::from_chars, "from_chars");
    }
}

TEST(StdFallbacks, BitCastGivesTheObjectRepresentation) {
    EXPECT_EQ(compat::bit_cast<std::uint64_t>(1.0), 0x3FF0000000000000u);
    EXPECT_EQ(compat::bit_cast<std::uint64_t>(-0.0), 0x8000000000000000u);
    EXPECT_EQ(compat::bit_cast<std::uint32_t>(1.5f), 0x3FC00000u);
    EXPECT_EQ(compat::bit_cast<double>(std::uint64_t{0x7FF0000000000000u}), inf);
}

}  // namespace
