#pragma once
// The real hosts' time: a steady clock that never goes back.

#include <cstdint>

namespace dos {

// Microseconds since an arbitrary start.
std::uint64_t steady_us();

}  // namespace dos
