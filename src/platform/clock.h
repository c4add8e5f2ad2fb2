#pragma once
// The real hosts' time: a steady clock that never goes back, and a sleep to
// an absolute deadline on it, so that a run of pauses keeps its length
// however late each wake-up is.

#include <cstdint>

namespace dos {

// Microseconds since an arbitrary start.
std::uint64_t steady_us();
// Sleeps until steady_us() reaches deadline; at once when it has.
void sleep_until_us(std::uint64_t deadline);

}  // namespace dos
