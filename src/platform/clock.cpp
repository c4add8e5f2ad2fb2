#include "platform/clock.h"

#ifdef _WIN32
#include <windows.h>
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002  // Windows 10 1803; older headers lack it
#endif
#else
#include <cerrno>
#include <ctime>
#endif

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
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

#ifdef __EMSCRIPTEN__

namespace {

// In the page the program shares the browser's one thread: a sleep hands it
// back, for the screen, the sound and the keys. Browsers hold a timeout set
// from a timeout's callback to 4 ms at least, which would stretch every
// short pause of the lap animation; a task the page's scheduler posts with
// a delay, or a timeout set from a message's callback, keeps to time. The
// delay is in the browser's whole milliseconds, rounded up: a pause wakes
// up to a millisecond late, which the host's next pause makes up for, where
// spinning on messages for the last fraction cost the page's thread more
// than the animation's drawing.
EM_ASYNC_JS(void, page_pause, (double ms), {
    const end = performance.now() + ms;
    const tasks = globalThis.scheduler && globalThis.scheduler.postTask ? globalThis.scheduler : null;
    await new Promise((resolve) => {
        const wait = () => {
            const left = end - performance.now();
            if (left <= 0) resolve();
            else if (tasks) tasks.postTask(wait, { delay: Math.ceil(left) });
            else setTimeout(wait, Math.ceil(left));
        };
        if (tasks) return wait();
        const channel = new MessageChannel();
        channel.port1.onmessage = () => {
            channel.port1.close();
            wait();
        };
        channel.port2.postMessage(0);
    });
});

}  // namespace

void sleep_until_us(std::uint64_t deadline) {
    // performance.now() is the clock of steady_us here.
    for (std::uint64_t now = steady_us(); now < deadline; now = steady_us())
        page_pause(static_cast<double>(deadline - now) / 1000);
}

#else

void sleep_until_us(std::uint64_t deadline) {
    timespec t{};
    t.tv_sec = static_cast<time_t>(deadline / 1000000u);
    t.tv_nsec = static_cast<long>(deadline % 1000000u) * 1000;
    // A signal's interruption resumes the same absolute sleep.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

#endif

#endif

}  // namespace dos
