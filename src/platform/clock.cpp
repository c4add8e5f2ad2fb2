#include "platform/clock.h"

#include <cstdio>
#include <ctime>

#ifdef _WIN32
#include <windows.h>
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002  // Windows 10 1803; older headers lack it
#endif
#else
#include <cerrno>
#endif

namespace dos {

#ifdef _WIN32

std::uint64_t steady_us() {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<std::uint64_t>(now.QuadPart / frequency * 1000000 + now.QuadPart % frequency * 1000000 / frequency);
}

// A waitable timer of high resolution where Windows has one (10, 1803 on);
// the plain one elsewhere, at the system's timer resolution.
void sleep_until_us(std::uint64_t deadline) {
    static const HANDLE timer = [] {
        HANDLE t = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
        return t ? t : CreateWaitableTimerW(nullptr, TRUE, nullptr);
    }();
    const std::uint64_t now = steady_us();
    if (now >= deadline) return;
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<LONGLONG>((deadline - now) * 10);  // relative, in 100 ns
    if (timer && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) WaitForSingleObject(timer, INFINITE);
    else Sleep(static_cast<DWORD>((deadline - now + 999) / 1000));
}

#else

std::uint64_t steady_us() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000000u + static_cast<std::uint64_t>(t.tv_nsec) / 1000u;
}

void sleep_until_us(std::uint64_t deadline) {
    timespec t{};
    t.tv_sec = static_cast<time_t>(deadline / 1000000u);
    t.tv_nsec = static_cast<long>(deadline % 1000000u) * 1000;
    // A signal's interruption resumes the same absolute sleep.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

#endif

CalendarTime local_calendar_time() {
    const std::time_t now = std::time(nullptr);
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
    const int days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.day < 1 || t.day > days[t.month - 1]) return std::nullopt;
    return t;
}

}  // namespace dos
