#pragma once
// The monotonic clock of the window host's pauses and tone stamps, and a
// sleep to an absolute deadline on it: a run of pauses then keeps its
// length however late each wake-up is.

#include <cstdint>

namespace dos {

// Microseconds of a clock that only runs forward.
std::uint64_t steady_us();
// Sleeps until steady_us() reaches deadline; at once when it has.
void sleep_until_us(std::uint64_t deadline);

}  // namespace dos
