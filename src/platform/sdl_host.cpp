#include "platform/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <deque>
#include <vector>

#include "platform/clock.h"
#include "platform/host_files.h"
#include "platform/keyboard.h"
#include "platform/os_files.h"
#include "platform/png.h"
#include "platform/sdl_keymap.h"
#include "platform/sdl_mouse.h"
#include "platform/sdl_page.h"
#include "platform/sdl_picture.h"
#include "platform/sdl_speaker.h"
#include "platform/shown_path.h"
#include "platform/standard_output.h"

namespace dos {

namespace {

constexpr int W = Framebuffer::WIDTH;
constexpr int H = Framebuffer::HEIGHT;
constexpr const char* TITLE = "Tarvik";

#ifdef __EMSCRIPTEN__
// In the page every sleep is a return to the browser, which costs the page's
// thread more than the lap animation's drawing. A pause the page sleeps in
// one go (up to 8 ms: the animation's, a few each frame) is therefore owed
// instead: the next pause adds to it, the clock counts it as passed, and the
// next call that makes a difference (another tone, a picture, a look for a
// key, text) first sleeps to its end. A frame's run of pauses of one tone
// then returns to the browser once.
constexpr std::uint64_t OWED_PAUSE_US = 8000;
#else
constexpr std::uint64_t OWED_PAUSE_US = 0;
#endif

// The next free screenshot name: one past the highest number already there,
// so an earlier picture is never overwritten.
std::string next_screenshot(const std::string& dir) {
    int highest = 0;
    for (const std::string& name : os::list_directory(dir).value_or(std::vector<std::string>{})) {
        int n = 0;
        char tail = 0;
        if (name.size() == 14 && std::sscanf(name.c_str(), "tarvik-%3d.pn%c", &n, &tail) == 2 && tail == 'g')
            highest = std::max(highest, n);
    }
    char name[32];
    std::snprintf(name, sizeof name, "tarvik-%03d.png", highest + 1);
    return dir + os::separator() + name;
}

// A key as a latency measurement keeps it: the host clock of its event, and
// its code (the byte, or 256 and the scan code for a key without a character).
struct KeyEvent {
    std::uint64_t us = 0;  // 0: none, or not the first byte of its key
    int code = 0;
};

// An input in the keyboard buffer, with Caps Lock as it was when it came.
struct Queued {
    Input input;
    KeyEvent event;
    bool caps_lock = false;
};

// Each key event against the window update that first showed the program's
// answer to it.
struct KeyLatency {
    KeyEvent event;
    std::uint64_t shown_us;
};

}  // namespace

struct SdlHost::Impl {
    SdlHostOptions options;
    std::string console_text;
    std::string problems;
    std::uint64_t start_us = steady_us();

    bool video = false;
    SDL_Window* window = nullptr;
    sdl::WindowPicture picture;
    Framebuffer frame{};  // the screen last presented

    sdl::KeyMapper keys;
    sdl::MouseMapper mouse;
    std::deque<Queued> queue;  // the keyboard buffer, mouse actions in their place
    sdl::SdlSpeaker speaker;
    bool silent_told = false;

    bool bell = false;
    std::uint64_t bell_until = 0;   // the visual bell shows until then
    std::uint64_t title_until = 0;  // the title tells of a screenshot until then
    std::string title = TITLE;      // the program's own, shown again after that
    bool caps_lock = false;         // as the key events handled so far left it
    bool taken_caps_lock = false;   // as it was when the last input taken came
    std::uint64_t last_wake = 0, late_us = 0;  // the end of the last pause, and how late it came
    std::uint64_t owed_until = 0;  // the end of the pauses owed, or 0 (the page only)
    int tone_hz = 0;               // the last tone asked for
    int refused_w = 0, refused_h = 0;  // a size below the minimum that was corrected once

    bool measuring = false;
    std::vector<KeyEvent> awaiting;  // keys read, not yet answered on the window
    std::vector<KeyLatency> key_latency;

    void close() {
        settle();
        tone_hz = 0;
        write_latency_log();
        speaker.close();
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        video = false;
    }

    bool open(std::string& error) {
        // Ctrl+C and kill keep their usual meaning for a program started
        // from a terminal.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
#ifdef __EMSCRIPTEN__
        // The host's own waits hand the page its thread back; SDL's extra
        // one at every present would add a timeout to every frame.
        SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
#endif
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = SDL_GetError();
            return false;
        }
        video = true;
        // SDL falls back on drivers that show nothing; only a user who asks
        // for one by name gets it.
        const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        const char* driver = SDL_GetCurrentVideoDriver();
        if ((!asked || !*asked) && driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0)) {
            close();
            error = "No available video device";
            return false;
        }
        // On X11 the shared-memory window surface takes just the changed
        // rectangles; SDL's GPU path would upload the whole window for each.
        if (driver && SDL_strcasecmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

        SDL_Rect usable{0, 0, W, H};
        const bool bounds = SDL_GetDisplayUsableBounds(0, &usable) == 0;
        int scale = bounds ? std::max(1, std::min(usable.w / W, usable.h / H)) : 1;
#ifdef __EMSCRIPTEN__
        // The page's canvas holds the picture's own pixels, and the page
        // scales it to the window: the browser's scaling costs the program
        // nothing, where a canvas of the window's size would be converted
        // pixel by pixel at every frame.
        constexpr Uint32 flags = 0;
        scale = 1;
#else
        constexpr Uint32 flags = SDL_WINDOW_RESIZABLE;
#endif
        window = SDL_CreateWindow(TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, W * scale, H * scale, flags);
        if (!window) return fail(error);
        SDL_SetWindowMinimumSize(window, W, H);
        if (title != TITLE) set_title(title);
        caps_lock = taken_caps_lock = (SDL_GetModState() & KMOD_CAPS) != 0;
        // The frame a window manager adds must fit too.
        int top = 0, left = 0, bottom = 0, right = 0;
        if (bounds && scale > 1 && SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 &&
            (W * scale + left + right > usable.w || H * scale + top + bottom > usable.h)) {
            --scale;
            SDL_SetWindowSize(window, W * scale, H * scale);
            SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        if (!SDL_GetWindowSurface(window)) return fail(error);
        SDL_StartTextInput();

        const bool sound = speaker.open();
        if (!sound && !silent_told) {
            print_text(stderr, "tarvik: no audio device; running silent\n");
            silent_told = true;
        }
        bell = options.bell == SdlHostOptions::Bell::on || (options.bell == SdlHostOptions::Bell::automatic && !sound);
        if (measuring) speaker.measure();
        frame = Framebuffer{};
        picture.invalidate();
        refresh();
        return true;
    }

    bool fail(std::string& error) {
        error = SDL_GetError();
        close();
        return false;
    }

    // Brings the window up to date: the latest frame, the bell, the title.
    void refresh() {
        const std::uint64_t now = steady_us();
        if (title_until && now >= title_until) {
            title_until = 0;
            if (window) set_title(title);
        }
        if (!window) return;
        if (picture.update(window, frame, now < bell_until) && measuring) {
            const std::uint64_t shown = steady_us();
            for (const KeyEvent& event : awaiting) key_latency.push_back({event, shown});
            awaiting.clear();
        }
    }

    // The earliest moment the window changes by itself (the bell goes off,
    // the title comes back), or `until` if that is sooner.
    std::uint64_t next_change(std::uint64_t until) const {
        const std::uint64_t now = steady_us();
        if (bell_until > now) until = std::min(until, bell_until);
        if (title_until > now) until = std::min(until, title_until);
        return until;
    }

    void screenshot() {
        const std::string path = next_screenshot(options.screenshot_dir);
        const bool saved = write_png(path, frame);
        const std::string shown = shown_path(path);
        print(stderr, saved ? "tarvik: screenshot saved as %s\n" : "tarvik: cannot write %s\n", shown.c_str());
        if (!saved) problems += "tarvik: cannot write " + shown + "\n";
        // Full screen hides the terminal: the title says it too.
        const std::string name = path.substr(os::name_start(path));
        const std::string title = std::string(TITLE) + (saved ? " \u2014 saved " : " \u2014 cannot save ") + name;
        set_title(title);
        title_until = steady_us() + std::uint64_t{TITLE_MS} * 1000;
    }

    // SDL's X11 titles go through the C library's character set, which is
    // ASCII in the "C" locale the program keeps: a title beyond ASCII is set
    // in a UTF-8 one, and the locale put back.
    void set_title(const std::string& title) {
        const char* was = std::setlocale(LC_CTYPE, nullptr);
        const std::string before = was ? was : "C";
        const bool utf8 = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
        SDL_SetWindowTitle(window, title.c_str());
        if (utf8) std::setlocale(LC_CTYPE, before.c_str());
    }

    void toggle_fullscreen() {
        const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        picture.invalidate();
    }

    // A window made smaller than the picture by other means than its frame
    // (which keeps to the minimum) is set back once; a window manager that
    // insists on the size keeps it.
    void keep_minimum(int w, int h) {
        if ((w >= W && h >= H) || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)) return;
        if (w == refused_w && h == refused_h) return;
        refused_w = w;
        refused_h = h;
        SDL_SetWindowSize(window, std::max(w, W), std::max(h, H));
    }

    sdl::WindowGeometry geometry() const {
        sdl::WindowGeometry g;
        SDL_GetWindowSize(window, &g.w, &g.h);
        // The surface's size is the window's in pixels, on every SDL 2.
        if (const SDL_Surface* surface = SDL_GetWindowSurface(window)) {
            g.pixel_w = surface->w;
            g.pixel_h = surface->h;
        }
        g.box = letterbox(g.pixel_w, g.pixel_h);
        return g;
    }

    // The host clock of an event, from SDL's millisecond stamp of it.
    std::uint64_t event_us(const SDL_Event& e) const {
        const std::uint64_t now = steady_us();
        const std::uint64_t ago = std::uint64_t{static_cast<Uint32>(SDL_GetTicks() - e.common.timestamp)} * 1000;
        return now > ago ? now - ago : now;
    }

    void handle(const SDL_Event& e) {
        // Each key event carries the modifiers as it left them; a key still in
        // the buffer keeps the lock of its own moment.
        if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) caps_lock = (e.key.keysym.mod & KMOD_CAPS) != 0;
        switch (e.type) {
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        keep_minimum(e.window.data1, e.window.data2);
                        picture.invalidate();
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED: picture.invalidate(); break;
                    default: break;
                }
                return;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEWHEEL:
                if (const auto input = mouse.feed(e, geometry(), (SDL_GetModState() & KMOD_CTRL) != 0))
                    queue.push_back({*input, {}, caps_lock});
                return;
            default: break;
        }
        std::string bytes;
        switch (keys.feed(e, bytes, !queue.empty())) {
            case sdl::HostAction::toggle_fullscreen: toggle_fullscreen(); break;
            case sdl::HostAction::screenshot: screenshot(); break;
            case sdl::HostAction::none: break;
        }
        KeyEvent event;
        if (measuring && !bytes.empty()) {
            event.us = event_us(e);
            event.code = bytes.size() == 2 && bytes[0] == 0 ? 256 + static_cast<unsigned char>(bytes[1]) : static_cast<unsigned char>(bytes[0]);
        }
        for (std::size_t i = 0; i < bytes.size(); ++i)
            queue.push_back({Input{Input::KEY, static_cast<unsigned char>(bytes[i])}, i == 0 ? event : KeyEvent{}, caps_lock});
    }

    // Everything that has arrived, into the keyboard buffer.
    void pump() {
        if (!video) return;
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
    }

    // Sleeps on the event queue until an event comes or `until` passes,
    // whichever is first; then handles what came and brings the window up
    // to date.
    void wait_event(std::uint64_t until) {
        const std::uint64_t now = steady_us();
#ifdef __EMSCRIPTEN__
        // The page's events come while the browser has its thread, which
        // SDL's wait would not hand back: the page's own wait, until an
        // event or `until` is near (a timeout may be held to 4 ms), then
        // the exact pause of sleep_until_us for the rest.
        speaker.rest_if_silent();
        if (until > now + 5000)
            sdl::page::wait_for_event(static_cast<std::uint32_t>(std::min<std::uint64_t>((until - now) / 1000 - 4, 1000)));
        else
            sleep_until_us(until);
        pump();
#else
        // Rounded up: a wait of 0 would only poll, and the caller would spin.
        const int ms = until > now ? static_cast<int>(std::min<std::uint64_t>((until - now + 999) / 1000, 1000)) : 0;
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, ms)) {
            handle(e);
            pump();
        }
#endif
        refresh();
    }

    // The clock, with the pauses owed counted as passed.
    std::uint64_t now_us() const { return std::max(steady_us(), owed_until); }

    // Sleeps to `deadline`, handling window events while it is more than
    // 2 ms off (with `events`), and keeps how late it woke.
    void pause_until(std::uint64_t deadline, bool events) {
        for (std::uint64_t now = steady_us(); now < deadline; now = steady_us()) {
            // The rest is one sleep to the deadline itself. (In the page
            // every sleep lets the events in: a pause of a few milliseconds,
            // as the animation's, is one sleep.)
#ifdef __EMSCRIPTEN__
            constexpr std::uint64_t events_until = 8000;
#else
            constexpr std::uint64_t events_until = 2000;
#endif
            if (events && window && deadline - now > events_until) wait_event(next_change(deadline - 2000));
            else sleep_until_us(deadline);
        }
        last_wake = steady_us();
        late_us = std::min<std::uint64_t>(last_wake - deadline, 2000);
    }

    // The pauses owed, slept in one sleep: the page's wait for events would
    // have the browser redraw the page for its listeners, a frame's cost.
    void settle() {
        if (!owed_until) return;
        const std::uint64_t deadline = owed_until;
        owed_until = 0;
        pause_until(deadline, false);
    }

    // The next input of the buffer, waiting for one.
    Input next_input() {
        settle();
        // What the last key's work wrote (the journal above all) is kept
        // before the program can act on another.
        sdl::page::keep_files();
        pump();
        refresh();
        for (;;) {
            if (!queue.empty()) {
                const Queued q = queue.front();
                queue.pop_front();
                if (q.event.us) awaiting.push_back(q.event);
                taken_caps_lock = q.caps_lock;
                return q.input;
            }
            // Without a window no key can come: give the key that cancels.
            if (!window) return Input{Input::KEY, KEY_ESC};
            wait_event(next_change(steady_us() + 1'000'000));
        }
    }

    void write_latency_log() {
        if (!measuring || options.latency_log.empty()) return;
        // Microseconds since the host started; see tools/latency.py.
        std::string log;
        const auto since_start = [&](std::uint64_t us) { return std::to_string(us - start_us); };
        for (const KeyLatency& k : key_latency)
            log += "key " + since_start(k.event.us) + ' ' + since_start(k.shown_us) + ' ' + std::to_string(k.event.code) + '\n';
        for (const auto& t : speaker.measured())
            log += "tone " + since_start(t.call_us) + ' ' + std::to_string(t.hz) + ' ' +
                   (t.rendered_us ? since_start(*t.rendered_us) : std::string("-")) + '\n';
        if (!replace_host_file(options.latency_log, log)) {
            const std::string line = "tarvik: cannot write " + shown_path(options.latency_log) + "\n";
            print_text(stderr, line);
            problems += line;
        }
        measuring = false;  // written once, when graphics closes
    }
};

SdlHost::SdlHost(SdlHostOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    impl_->measuring = !impl_->options.latency_log.empty();
}

SdlHost::~SdlHost() {
    impl_->close();
    SDL_Quit();
}

sdl::SdlSpeaker& SdlHost::speaker() { return impl_->speaker; }

bool SdlHost::bell_on() const { return impl_->bell; }

bool SdlHost::start_graphics(std::string& error) {
    error.clear();
    impl_->settle();
    if (impl_->window) return true;
    return impl_->open(error);
}

void SdlHost::stop_graphics(const Framebuffer& last) {
    impl_->frame = last;
    impl_->close();
}

void SdlHost::present(const Framebuffer& screen) {
    impl_->settle();
    // Shown by the wait that follows, so its cost is part of the wait.
    impl_->frame = screen;
}

int SdlHost::read_key() {
    for (;;) {
        const Input input = impl_->next_input();
        if (input.kind == Input::KEY) return input.key;
    }
}

Input SdlHost::read_input() { return impl_->next_input(); }

bool SdlHost::key_waiting() {
    Impl& s = *impl_;
    s.settle();
    s.pump();
    s.refresh();
    // Mouse actions mean nothing where the program only tests for a key.
    while (!s.queue.empty() && s.queue.front().input.kind != Input::KEY) s.queue.pop_front();
    return !s.queue.empty();
}

// The lock as it was when the last key taken came, not as later keys in
// the buffer have set it since.
bool SdlHost::caps_lock() { return impl_->taken_caps_lock; }

TabLock SdlHost::take_tab_lock(const std::string& lock_file) { return sdl::page::take_tab_lock(lock_file); }
void SdlHost::release_tab_lock(const std::string& lock_file) { sdl::page::release_tab_lock(lock_file); }

std::uint64_t SdlHost::now_ms() { return (impl_->now_us() - impl_->start_us) / 1000; }

void SdlHost::wait_ms(std::uint32_t ms) {
    Impl& s = *impl_;
    const std::uint64_t start = s.now_us();
    // A pause that follows the last one at once starts short by how late
    // that one woke, so that a run of pauses (the lap animation paces each
    // frame with a few) lasts their sum.
    const std::uint64_t length = std::uint64_t{ms} * 1000;
    const std::uint64_t owed = start - s.last_wake <= 2000 ? std::min(s.late_us, length) : 0;
    const std::uint64_t deadline = start + length - owed;
    s.owed_until = 0;
    s.pump();
    s.refresh();
    if (OWED_PAUSE_US && length <= OWED_PAUSE_US) s.owed_until = deadline;
    else s.pause_until(deadline, true);
}

void SdlHost::tone(int hz) {
    // The same tone again changes nothing: it may come while pauses are owed.
    if (hz != impl_->tone_hz) impl_->settle();
    impl_->tone_hz = hz;
    impl_->speaker.tone(hz);
}

void SdlHost::show_title(const std::string& title) {
    impl_->settle();
    if (impl_->title == title) return;
    impl_->title = title;
    if (impl_->window && !impl_->title_until) impl_->set_title(title);
}

void SdlHost::visual_bell() {
    impl_->settle();
    if (impl_->bell) impl_->bell_until = steady_us() + std::uint64_t{BELL_MS} * 1000;
}

void SdlHost::console_write(std::string_view text) {
    impl_->settle();
    impl_->console_text += text;
    print_text(stdout, text);
    std::fflush(stdout);
}

const std::string& SdlHost::console_text() const { return impl_->console_text; }

const std::string& SdlHost::host_problems() const { return impl_->problems; }

// The terminal is the user's: nothing of it is erased.
void SdlHost::console_clear() { impl_->settle(); }

}  // namespace dos
