#include "platform/sdl_page.h"

#ifdef __EMSCRIPTEN__
#include <SDL.h>
#include <emscripten.h>

// The number pad, told by the page (page.js) as it has it: SDL's handler in
// the browser never learns Num Lock's state, and cancels the pad's keydowns,
// so that no character follows them.

// Sets Num Lock for the key SDL is about to read.
extern "C" EMSCRIPTEN_KEEPALIVE void tarvik_page_num_lock(int on) {
    const SDL_Keymod others = static_cast<SDL_Keymod>(SDL_GetModState() & ~KMOD_NUM);
    SDL_SetModState(static_cast<SDL_Keymod>(on ? others | KMOD_NUM : others));
}

// Sets Caps Lock for the key SDL is about to read: SDL's handler in the
// browser learns it only from the Caps Lock key's own presses in the page,
// never the state it was in before.
extern "C" EMSCRIPTEN_KEEPALIVE void tarvik_page_caps_lock(int on) {
    const SDL_Keymod others = static_cast<SDL_Keymod>(SDL_GetModState() & ~KMOD_CAPS);
    SDL_SetModState(static_cast<SDL_Keymod>(on ? others | KMOD_CAPS : others));
}

// The character of a key SDL has just read, as the text it would have sent.
extern "C" EMSCRIPTEN_KEEPALIVE void tarvik_page_text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.timestamp = SDL_GetTicks();
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    SDL_PushEvent(&e);
}

namespace {

// Resolves on the first of the timeout and the events the program answers.
// It resumes the program one task after the event, when SDL's own handler of
// it has queued it.
EM_ASYNC_JS(void, tarvik_wait_for_event, (unsigned ms), {
    await new Promise((resolve) => {
        const types = ['keydown', 'keyup', 'mousedown', 'wheel', 'resize', 'focus', 'blur'];
        let over = false;
        const wake = () => {
            if (over) return;
            over = true;
            clearTimeout(timer);
            for (const type of types) window.removeEventListener(type, soon, true);
            document.removeEventListener('fullscreenchange', soon);
            resolve();
        };
        const soon = () => setTimeout(wake, 0);
        const timer = setTimeout(wake, ms);
        for (const type of types) window.addEventListener(type, soon, true);
        document.addEventListener('fullscreenchange', soon);
    });
});

// The page's hooks (page.js): whether anything written waits to be kept,
// and the keeping itself.
EM_JS(int, tarvik_files_unkept, (), { return Module.tarvikUnkept && Module.tarvikUnkept() ? 1 : 0; });
EM_ASYNC_JS(void, tarvik_keep_files, (), { await Module.tarvikKeep(); });

// The rectangles (x, y, w, h each) of an XBGR surface of w x h on the
// canvas, whose 2D context SDL's framebuffer would use too; the image that
// carries them is kept for the next call.
EM_JS(void, tarvik_show_rects, (const void* pixels, int pitch, int w, int h, const int* rects, int count), {
    const canvas = Module.canvas;
    let s = Module.tarvikScreen;
    if (!s || s.canvas !== canvas || s.image.width !== w || s.image.height !== h) {
        const context = canvas.getContext('2d');
        const image = context.createImageData(w, h);
        s = Module.tarvikScreen = { canvas, context, image, data: new Uint32Array(image.data.buffer) };
    }
    const from = HEAPU32, to = s.data;
    for (let r = 0; r < count; r++) {
        const x = HEAP32[(rects >> 2) + 4 * r], y = HEAP32[(rects >> 2) + 4 * r + 1];
        const rw = HEAP32[(rects >> 2) + 4 * r + 2], rh = HEAP32[(rects >> 2) + 4 * r + 3];
        for (let row = y; row < y + rh; row++) {
            let i = ((pixels + row * pitch) >> 2) + x, o = row * w + x;
            // The surface's fourth byte is unused; the canvas's is opacity.
            for (const end = o + rw; o < end; i++, o++) to[o] = from[i] | 0xff000000;
        }
        s.context.putImageData(s.image, 0, 0, x, y, rw, rh);
    }
});

// The page's audio context: its own speaker's, or SDL's.
EM_JS(void, tarvik_audio_context, (int run), {
    const context = Module.tarvikTone ? Module.tarvikTone.context : Module.SDL2 && Module.SDL2.audioContext;
    if (!context) return;
    if (run) context.resume();
    else context.suspend();
});

// The page's own speaker (page.js sets Module.tarvikTone where it runs).
EM_JS(int, tarvik_tone_rate, (), { return Module.tarvikTone ? Module.tarvikTone.rate : 0; });
EM_JS(double, tarvik_tone_frame, (), { return Module.tarvikTone.frame(); });
EM_JS(void, tarvik_tone_change, (double at, int hz), { Module.tarvikTone.change(at, hz); });

// The page's locks of tracks among its tabs (page.js): 1 taken, 0 held by
// another tab, with the lock file's text where the tabs keep it written
// into `text`; -1 where the page keeps none.
EM_ASYNC_JS(int, tarvik_take_tab_lock, (const char* path, char* text, int size), {
    if (!Module.tarvikTakeLock) return -1;
    const taken = await Module.tarvikTakeLock(UTF8ToString(path));
    if (taken.held !== undefined) stringToUTF8(taken.held, text, size);
    return taken.outcome;
});
EM_JS(void, tarvik_release_tab_lock, (const char* path), {
    if (Module.tarvikReleaseLock) Module.tarvikReleaseLock(UTF8ToString(path));
});

}  // namespace

namespace dos::sdl::page {

bool show_surface(const SDL_Surface& surface, const SDL_Rect* rects, int count) {
    static_assert(sizeof(SDL_Rect) == 4 * sizeof(int), "the rectangles are read as four ints each");
    tarvik_show_rects(surface.pixels, surface.pitch, surface.w, surface.h, &rects->x, count);
    return true;
}

TabLock take_tab_lock(const std::string& lock_file) {
    // A lock file is a few short lines.
    char text[1024] = {};
    const int outcome = tarvik_take_tab_lock(lock_file.c_str(), text, sizeof text);
    if (outcome < 0) return {};
    if (outcome == 1) return {TabLock::TAKEN, {}};
    return {TabLock::HELD, text};
}

void release_tab_lock(const std::string& lock_file) { tarvik_release_tab_lock(lock_file.c_str()); }

void suspend_audio() { tarvik_audio_context(0); }
void resume_audio() { tarvik_audio_context(1); }

int tone_rate() { return tarvik_tone_rate(); }
std::uint64_t tone_frame() { return static_cast<std::uint64_t>(tarvik_tone_frame()); }
// A double holds every frame of some six thousand years of audio exactly.
void tone_change(std::uint64_t at, int hz) { tarvik_tone_change(static_cast<double>(at), hz); }

void wait_for_event(std::uint32_t ms) { tarvik_wait_for_event(ms); }

void keep_files() {
    // Only a wait that has something to do hands the browser its thread.
    if (tarvik_files_unkept()) tarvik_keep_files();
}

}  // namespace dos::sdl::page

#else

namespace dos::sdl::page {

void wait_for_event(std::uint32_t) {}
void keep_files() {}
bool show_surface(const SDL_Surface&, const SDL_Rect*, int) { return false; }
void suspend_audio() {}
void resume_audio() {}
int tone_rate() { return 0; }
std::uint64_t tone_frame() { return 0; }
void tone_change(std::uint64_t, int) {}
TabLock take_tab_lock(const std::string&) { return {}; }
void release_tab_lock(const std::string&) {}

}  // namespace dos::sdl::page

#endif
