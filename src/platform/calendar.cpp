/*
 * Turns the system's local time into fixed-width text stamps and back, and shortens stamps for
 * display. Display goes through the parser, which accepts nothing but a real date and time, so
 * text that is no stamp comes out unchanged. No state is kept between calls.
 */
#include "platform/calendar.h"

#include <cstdio>
#include <ctime>

namespace dos {

CalendarTime local_calendar_time() { return local_calendar_time_at(static_cast<std::int64_t>(std::time(nullptr))); }

CalendarTime local_calendar_time_at(std::int64_t seconds) {
    const auto now = static_cast<std::time_t>(seconds);
    // A moment the system cannot convert gives the default CalendarTime, 2000-01-01 00:00:00, and
    // no error.
    std::tm tm {};
#ifdef _WIN32
    if (localtime_s(&tm, &now) != 0) return {};
#else
    if (!localtime_r(&now, &tm)) return {};
#endif
    // A leap second shows as the second before it.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec};
}

std::string calendar_stamp(const CalendarTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

std::optional<CalendarTime> parse_calendar_stamp(std::string_view text) {
    if (text.size() != 15 || text[8] != '-') return std::nullopt;
    // Any character that is not a digit makes the field -1, which the range checks below refuse;
    // "2026" builds up as 2, 20, 202, 2026.
    auto number = [&](std::size_t at, std::size_t digits) -> int {
        int n = 0;
        for (std::size_t i = at; i < at + digits; ++i) {
            if (text[i] < '0' || text[i] > '9') return -1;
            n = n * 10 + (text[i] - '0');
        }
        return n;
    };
    const CalendarTime t{number(0, 4), number(4, 2), number(6, 2), number(9, 2), number(11, 2), number(13, 2)};
    if (t.year < 0 || t.month < 1 || t.month > 12 || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 ||
        t.second < 0 || t.second > 59)
        return std::nullopt;
    const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    // February has 29 days in 2000 and 2024, 28 in 1900 and 2023. The month is known to be 1 to 12
    // by now, which keeps the index month - 1 inside the table.
    const int days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.day < 1 || t.day > days[t.month - 1]) return std::nullopt;
    return t;
}

std::string shown_stamp(const std::string& stamp, ShownPart part) {
    const auto t = parse_calendar_stamp(stamp);
    if (!t) return stamp;
    char text[32];
    if (part == ShownPart::DATE_AND_TIME)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t->year, t->month, t->day, t->hour, t->minute);
    else if (part == ShownPart::DAY_AND_TIME)
        std::snprintf(text, sizeof text, "%02d-%02d %02d:%02d", t->month, t->day, t->hour, t->minute);
    else
        std::snprintf(text, sizeof text, "%02d:%02d", t->hour, t->minute);
    return text;
}

}  // namespace dos
