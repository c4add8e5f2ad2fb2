#include "data/mtrx.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <new>

#include "data/std_fallbacks.h"

std::unique_ptr<MTRX> new_table() { return std::make_unique<MTRX>(); }

Tables copy_of(const Tables& t) {
    Tables copy;
    for (std::size_t k = 0; k < t.size(); ++k)
        if (t[k]) copy[k].reset(new (std::nothrow) MTRX(*t[k]));
    return copy;
}

const std::array<const char*, 11> filenames = {
    "",        "maxpanic.lp", "maxrace.lp", "minpanic.lp", "minrace.lp", "pace.lp",
    "pass1.lp", "pass2.lp",   "pit.lp",     "race.lp",     "spot1.lp"};
const std::array<const char*, 11> filenames2 = {
    "",         "maxpanic.txt", "maxrace.txt", "minpanic.txt", "minrace.txt", "pace.txt",
    "pass1.txt", "pass2.txt",   "pit.txt",     "race.txt",     "spot1.txt"};
const std::array<const char*, 11> slotnames = {
    "", "maxpanic", "maxrace", "minpanic", "minrace", "pace", "pass1", "pass2", "pit", "race", "spot1"};

float to_single(std::int32_t raw, double factor) {
    const double x = static_cast<double>(raw);
    const double hi = x * factor;
    // Rounding hi to float again differs from rounding the exact product only
    // when hi fell exactly on the midpoint between two floats: its bits below
    // float precision are then a one and 28 zeros. The product's rounding
    // error (exact by fma) then tells which side the product lies on.
    const auto bits = compat::bit_cast<std::uint64_t>(hi);
    constexpr std::uint64_t below = (std::uint64_t{1} << 29) - 1;
    if ((bits & below) == (std::uint64_t{1} << 28)) {
        const double lo = std::fma(x, factor, -hi);
        if (lo > 0) return static_cast<float>(std::nextafter(hi, std::numeric_limits<double>::infinity()));
        if (lo < 0) return static_cast<float>(std::nextafter(hi, -std::numeric_limits<double>::infinity()));
    }
    return static_cast<float>(hi);
}

std::int32_t CEIL(double n) {
    if (std::isnan(n)) return 0;
    const double up = std::ceil(n);
    const double down = std::floor(n);
    // n - down is exact, so the half-way test needs no wider type.
    const double result = (n - down >= 0.5) ? up : down;
    if (result >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (result <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(result);
}

void Gcvt(double n, char* T) {
    const std::int32_t m = CEIL(n * 100);
    // m / 100.0 is +0 for m = 0, so no "-0" is written.
    const double rounded = m / 100.0;
    // Six significant digits, plain notation for exponents -4 to 5, trailing
    // zeros and a bare point dropped: the rules of %g.
    std::snprintf(T, 13, "%.6g", rounded);
}
