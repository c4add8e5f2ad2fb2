#pragma once
// The real hosts' time: a steady clock that never goes back, a sleep to an
// absolute deadline on it, so that a run of pauses keeps its length however
// late each wake-up is, and the time of the calendar that names backups and
// journals.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dos {

// Microseconds since an arbitrary start.
std::uint64_t steady_us();
// Sleeps until steady_us() reaches deadline; at once when it has.
void sleep_until_us(std::uint64_t deadline);

// A moment of the calendar, to the second.
struct CalendarTime {
    int year = 2000;
    int month = 1;   // 1 to 12
    int day = 1;     // 1 to the month's last
    int hour = 0;    // 0 to 23
    int minute = 0;
    int second = 0;  // 0 to 59
    bool operator==(const CalendarTime&) const = default;
};

// The system's local time now.
CalendarTime local_calendar_time();
// "YYYYMMDD-HHMMSS", and back; nullopt for any other text or a date that
// does not exist.
std::string calendar_stamp(const CalendarTime& t);
std::optional<CalendarTime> parse_calendar_stamp(std::string_view text);

}  // namespace dos
