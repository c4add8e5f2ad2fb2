#include "platform/clock.h"

#include <chrono>

namespace dos {

std::uint64_t steady_us() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace dos
