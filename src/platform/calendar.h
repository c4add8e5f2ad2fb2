#pragma once
// The time of the calendar, which names backups and journals: the system's
// local time, and its "YYYYMMDD-HHMMSS" stamps.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dos {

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

// The system's local time now, and at a moment given in seconds since 1970.
CalendarTime local_calendar_time();
CalendarTime local_calendar_time_at(std::int64_t seconds);
// "YYYYMMDD-HHMMSS", and back; nullopt for any other text or a date that
// does not exist.
std::string calendar_stamp(const CalendarTime& t);
std::optional<CalendarTime> parse_calendar_stamp(std::string_view text);

// A stamp as the message line and the farewell show it: "2026-12-22 05:39",
// without the year "12-22 05:39", or the time alone "05:39"; the text itself
// when it is no stamp.
enum class ShownPart { DATE_AND_TIME, DAY_AND_TIME, TIME };
std::string shown_stamp(const std::string& stamp, ShownPart part);

}  // namespace dos
