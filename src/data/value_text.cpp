/*
 * Writes raw values as decimals by integer arithmetic alone, so no digit is rounded; the short
 * form trims the exact one.
 */
#include "data/value_text.h"

#include <cstdio>

namespace {

struct Scale {
    long long times;
    int decimals;
};
constexpr Scale SCALES[3] = {{17, 4}, {1, 3}, {17, 5}};

}  // namespace

std::string exact_value_text(std::int64_t raw, int field) {
    const Scale s = SCALES[field];
    // |raw| < 2^33 for a difference of two 32-bit values, so raw x 17 fits.
    const long long v = static_cast<long long>(raw) * s.times;
    unsigned long long unit = 1;
    for (int d = 0; d < s.decimals; ++d) unit *= 10;
    const unsigned long long mag = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    char text[48];
    // The sign is written apart, as a whole part of 0 would lose it. Padding keeps the fraction's
    // zeros: speed raw 1 gives 17, so "0.0017".
    std::snprintf(text, sizeof text, "%s%llu.%0*llu", v < 0 ? "-" : "", mag / unit, s.decimals, mag % unit);
    return text;
}

std::string short_value_text(std::int64_t raw, int field) {
    std::string text = exact_value_text(raw, field);
    while (text.back() == '0') text.pop_back();
    // The zeros stop at the point: "170.0000" becomes "170.", then "170".
    if (text.back() == '.') text.pop_back();
    return text;
}
