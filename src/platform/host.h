#pragma once
// The one thing that differs between a window and a test. The DOS calls of
// graphics.h, keyboard.h, speaker.h and console.h reach the bound host.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/calendar.h"
#include "platform/framebuffer.h"
#include "platform/input.h"

namespace dos {

// A track's lock among the page's tabs (Host::take_tab_lock).
struct TabLock {
    enum Outcome { NONE, TAKEN, HELD } outcome = NONE;
    // HELD: the text of the track's lock file where the tabs keep it (the
    // opened folder or the browser's storage); empty when there is none.
    std::string lock_file;
};

class Host {
public:
    virtual ~Host() = default;

    // initgraph: open the surface. On failure return false and set `error`
    // to the text grapherrormsg gives.
    virtual bool start_graphics(std::string& error) = 0;
    // closegraph: the surface goes away; `last` is the screen as it was.
    virtual void stop_graphics(const Framebuffer& last) = 0;
    // Show the framebuffer. Called only where the program waits.
    virtual void present(const Framebuffer& screen) = 0;

    // The next key byte, blocking. Keys without a character arrive as two
    // bytes, 0 and the scan code. Mouse actions before the key are dropped:
    // only the editor's command loop takes them, through read_input.
    virtual int read_key() = 0;
    virtual bool key_waiting() = 0;
    // The next key byte or mouse action, blocking.
    virtual Input read_input() = 0;
    // Whether Caps Lock is on, so that a refused upper-case letter can be
    // explained.
    virtual bool caps_lock() = 0;

    // Milliseconds since the host started, and a pause that keeps the host
    // responsive (window events) while it waits.
    virtual std::uint64_t now_ms() = 0;
    virtual void wait_ms(std::uint32_t ms) = 0;
    // The calendar's time, for the names of backups and journals: the
    // system's local time unless a host keeps a time of its own.
    virtual CalendarTime calendar_time() { return local_calendar_time(); }

    // The speaker: a square wave at hz, or silence for 0.
    virtual void tone(int hz) = 0;
    // A signal begins: a window may flash for it too, where its bell is
    // on. The framebuffer never shows it.
    virtual void visual_bell() = 0;

    // The window's title, where there is one: what the program is working on.
    virtual void show_title(const std::string& title) = 0;

    // The page's tabs tell no process start, so a track is also locked
    // among them with a lock of the browser's own (named by the track's
    // lock file), which the browser lets go with its tab however that ends.
    // NONE where the host keeps no such lock.
    virtual TabLock take_tab_lock(const std::string& lock_file) {
        (void)lock_file;
        return {};
    }
    virtual void release_tab_lock(const std::string& lock_file) { (void)lock_file; }

    // The text console before graphics starts and after it ends.
    virtual void console_write(std::string_view text) = 0;
    virtual void console_clear() = 0;
};

// The host the DOS calls use, set by the program's main or a test (nullptr
// unbinds). Binding one starts the keyboard's pace, the graphics and the
// current directory afresh.
void bind_host(Host* host);
Host& host();
bool has_host();

}  // namespace dos
