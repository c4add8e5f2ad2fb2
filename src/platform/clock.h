#pragma once
// The real hosts' time: a steady clock that never goes back, a sleep to an
// absolute deadline on it, so that a run of pauses keeps its length however
// late each wake-up is, and the machine's calendar.

#include <cstdint>

namespace dos {

// Microseconds since an arbitrary start.
std::uint64_t steady_us();
// Sleeps until steady_us() reaches deadline; at once when it has.
void sleep_until_us(std::uint64_t deadline);

namespace os {

struct CalendarTime {
    int year = 0;    // e.g. 2000
    int month = 0;   // 1 to 12
    int day = 0;     // 1 to 31
    int hour = 0;    // 0 to 23
    int minute = 0;  // 0 to 59
    int second = 0;  // 0 to 60 (a leap second)
};

// The local time of the machine's calendar, to the second.
CalendarTime calendar_now();

}  // namespace os

}  // namespace dos
