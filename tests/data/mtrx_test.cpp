#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "data/mtrx.h"

namespace {

TEST(Ceil, RoundsToNearestWithHalvesUp) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double n;
        std::int32_t want;
    } cases[] = {
        {2.5, 3}, {-2.5, -2}, {-2.6, -3}, {2.4, 2}, {7, 7}, {-7, -7}, {0, 0}, {-0.0, 0},
        {0.49999999999999994, 0},  // n + 0.5 would round up to 1 in double
        {-0.49999999999999994, 0}, {-0.5, 0}, {0.5, 1}, {4503599627370495.5, 2147483647},
        {2147483646.5, 2147483647}, {2147483647.4, 2147483647}, {2147483648.0, 2147483647}, {1e300, 2147483647},
        {-2147483648.0, -2147483648}, {-2147483648.5, -2147483648}, {-2147483649.0, -2147483648},
        {-1e300, -2147483648}, {inf, 2147483647}, {-inf, -2147483648},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CEIL(c.n), c.want) << c.n;
}

TEST(Gcvt, TwoDecimalsInSixDigits) {
    const struct {
        double n;
        const char* want;
    } cases[] = {
        {3.14159, "3.14"}, {170, "170"}, {0.004, "0"}, {0.005, "0.01"}, {-0.005, "0"}, {-0.004, "0"},
        {-12.3, "-12.3"}, {1234567, "1.23457e+06"}, {-1234567, "-1.23457e+06"}, {-12345.67, "-12345.7"},
        {99999.99, "100000"}, {9999.99, "9999.99"},
        {999999.99, "1e+06"}, {100000, "100000"}, {0.01, "0.01"}, {1.5, "1.5"}, {20.1, "20.1"},
        {1e300, "2.14748e+07"}, {-1e300, "-2.14748e+07"}, {std::nan(""), "0"},
    };
    for (const auto& c : cases) {
        char T[13];
        std::memset(T, 'x', sizeof T);
        Gcvt(c.n, T);
        EXPECT_STREQ(T, c.want) << c.n;
    }
}

// The exact product raw x factor rounded once to float, against the product
// rounded to double first.
TEST(Units, SingleRoundedOnceFromTheExactProduct) {
    for (std::int32_t raw : {1, -1, 100000, 123456, -72353, 2147483647, -2147483647 - 1}) {
        for (double factor : FACTOR) {
            const long double exact = static_cast<long double>(raw) * factor;
            const float got = to_single(raw, factor);
            EXPECT_EQ(got, static_cast<float>(raw * factor)) << raw;  // no midpoint among these
            EXPECT_LE(std::fabs(static_cast<long double>(got) - exact),
                      std::fabs(static_cast<long double>(std::nextafter(got, 0.0f)) - exact));
        }
    }
    // A product that rounds to double exactly onto a float midpoint: the
    // float must follow the product's true side. 1 + 2^-24 is such a midpoint.
    const double mid = 1.0 + std::ldexp(1.0, -24);
    // 3 x (mid / 3) lies just above mid and rounds to it in double.
    const double factor = mid / 3;
    ASSERT_EQ(3 * factor, mid) << "double product no longer on the midpoint";
    ASSERT_GT(std::fma(3.0, factor, -mid), 0);
    EXPECT_EQ(static_cast<float>(3 * factor), 1.0f);  // ties to even, the wrong side
    EXPECT_EQ(to_single(3, factor), std::nextafter(1.0f, 2.0f));
    EXPECT_EQ(to_single(-3, factor), -std::nextafter(1.0f, 2.0f));
}

}  // namespace
