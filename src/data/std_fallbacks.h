#pragma once
// std::bit_cast and std::from_chars for double, where the standard library
// has them; stand-ins giving the same results where it has not (libc++ 13,
// as emscripten ships it).

#include <charconv>
#include <cstring>
#include <type_traits>
#include <version>

#if __cpp_lib_bit_cast >= 201806L
#include <bit>
#endif

namespace compat {

template <class To, class From>
To bit_cast(const From& from) noexcept {
#if __cpp_lib_bit_cast >= 201806L
    return std::bit_cast<To>(from);
#else
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
#endif
}

// std::from_chars(first, last, value, std::chars_format::general).
std::from_chars_result from_chars(const char* first, const char* last, double& value);
// The stand-in for it, on strtod; built everywhere, so that it is tested
// against the library's own where there is one.
std::from_chars_result from_chars_by_strtod(const char* first, const char* last, double& value);

}  // namespace compat
