#include "data/std_fallbacks.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace compat {

std::from_chars_result from_chars(const char* first, const char* last, double& value) {
#if __cpp_lib_to_chars >= 201611L
    return std::from_chars(first, last, value, std::chars_format::general);
#else
    return from_chars_by_strtod(first, last, value);
#endif
}

std::from_chars_result from_chars_by_strtod(const char* first, const char* last, double& value) {
    // strtod reads more than from_chars does: white space and a '+' before
    // the number, and hexadecimal after "0x", of which from_chars takes the
    // "0" alone.
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last || *p == '+' || *p == '-' || *p == ' ' || (*p >= '\t' && *p <= '\r'))
        return {first, std::errc::invalid_argument};
    if (*p == '0' && last - p > 2 && (p[1] == 'x' || p[1] == 'X')) {
        value = p == first ? 0.0 : -0.0;
        return {p + 1, std::errc{}};
    }
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    // A subnormal result is a result; only one that overflows or comes to
    // zero is out of range.
    if (errno == ERANGE && (parsed == 0 || std::isinf(parsed))) return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc{}};
}

}  // namespace compat
