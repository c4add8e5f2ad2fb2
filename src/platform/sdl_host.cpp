#include "platform/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <thread>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/os_files.h"
#include "platform/png.h"
#include "platform/sdl_keymap.h"
#include "platform/sdl_speaker.h"

namespace dos {

namespace {

constexpr int W = Framebuffer::WIDTH;
constexpr int H = Framebuffer::HEIGHT;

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

}  // namespace

struct SdlHost::Impl {
    std::string screenshot_dir;
    std::string console_text;
    std::string problems;
    std::uint64_t start_us = steady_us();

    bool video = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;

    Framebuffer frame{};   // the screen last presented
    bool unshown = false;  // frame is not yet in the texture

    sdl::KeyMapper keys;
    std::deque<unsigned char> queue;  // the keyboard buffer
    sdl::SdlSpeaker speaker;

    void close() {
        speaker.close();
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        texture = nullptr;
        renderer = nullptr;
        window = nullptr;
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        video = false;
    }

    bool open(std::string& error) {
        // Ctrl+C and kill keep their usual meaning for a program started
        // from a terminal; the pixels stay sharp when scaled.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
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

        SDL_Rect usable{0, 0, W, H};
        const bool bounds = SDL_GetDisplayUsableBounds(0, &usable) == 0;
        int scale = bounds ? std::max(1, std::min(usable.w / W, usable.h / H)) : 1;
        window = SDL_CreateWindow("Tarvik", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, W * scale, H * scale,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) return fail(error);
        // The frame a window manager adds must fit too.
        int top = 0, left = 0, bottom = 0, right = 0;
        if (bounds && scale > 1 && SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 &&
            (W * scale + left + right > usable.w || H * scale + top + bottom > usable.h)) {
            --scale;
            SDL_SetWindowSize(window, W * scale, H * scale);
            SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        renderer = SDL_CreateRenderer(window, -1, 0);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) return fail(error);
        if (!make_texture()) return fail(error);
        SDL_StartTextInput();

        speaker.open();  // no audio device: the program runs silent
        frame = Framebuffer{};
        unshown = true;
        show();
        return true;
    }

    bool fail(std::string& error) {
        error = SDL_GetError();
        close();
        return false;
    }

    bool make_texture() {
        if (texture) SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, W, H);
        unshown = true;
        return texture != nullptr;
    }

    void upload() {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
        for (int y = 0; y < H; ++y) {
            auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch);
            const std::uint8_t* in = frame.pixels.data() + static_cast<std::size_t>(y) * W;
            for (int x = 0; x < W; ++x) out[x] = 0xFF000000u | VGA_PALETTE[in[x] & 15];
        }
        SDL_UnlockTexture(texture);
        unshown = false;
    }

    void render() {
        if (!renderer || !texture) return;
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
        const Rect box = letterbox(w, h);
        const SDL_Rect dst{box.x, box.y, box.w, box.h};
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
        SDL_RenderPresent(renderer);
    }

    // Puts a newly presented frame on the window.
    void show() {
        if (!unshown || !texture) return;
        upload();
        render();
    }

    void screenshot() {
        const std::string path = next_screenshot(screenshot_dir);
        if (write_png(path, frame)) {
            std::fprintf(stderr, "tarvik: screenshot saved as %s\n", path.c_str());
        } else {
            const std::string line = "tarvik: cannot write " + path + "\n";
            std::fputs(line.c_str(), stderr);
            problems += line;
        }
    }

    void toggle_fullscreen() {
        if (!window) return;
        const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        render();
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED: render(); break;
                    default: break;
                }
                return;
            case SDL_RENDER_DEVICE_RESET:
                if (make_texture()) show();
                return;
            case SDL_RENDER_TARGETS_RESET:
                unshown = true;
                show();
                return;
            default: break;
        }
        std::string bytes;
        switch (keys.feed(e, bytes, !queue.empty())) {
            case sdl::HostAction::toggle_fullscreen: toggle_fullscreen(); break;
            case sdl::HostAction::screenshot: screenshot(); break;
            case sdl::HostAction::none: break;
        }
        for (char c : bytes) queue.push_back(static_cast<unsigned char>(c));
    }

    // Everything that has arrived, into the keyboard buffer.
    void pump() {
        if (!video) return;
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
    }

    // Waits for one event at most timeout_ms, handling it.
    void wait_event(int timeout_ms) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, timeout_ms)) handle(e);
    }
};

SdlHost::SdlHost(std::string screenshot_dir) : impl_(std::make_unique<Impl>()) {
    impl_->screenshot_dir = std::move(screenshot_dir);
}

SdlHost::~SdlHost() {
    impl_->close();
    SDL_Quit();
}

sdl::SdlSpeaker& SdlHost::speaker() { return impl_->speaker; }

SdlHost::Rect SdlHost::letterbox(int w, int h) {
    int dw, dh;
    if (const int scale = std::min(w / W, h / H); scale >= 1) {
        dw = W * scale;
        dh = H * scale;
    } else if (static_cast<long>(w) * H <= static_cast<long>(h) * W) {
        dw = w;
        dh = std::max(1, w * H / W);
    } else {
        dh = h;
        dw = std::max(1, h * W / H);
    }
    return Rect{(w - dw) / 2, (h - dh) / 2, dw, dh};
}

bool SdlHost::start_graphics(std::string& error) {
    error.clear();
    if (impl_->window) return true;
    return impl_->open(error);
}

void SdlHost::stop_graphics(const Framebuffer& last) {
    impl_->frame = last;
    impl_->close();
}

void SdlHost::present(const Framebuffer& screen) {
    // Shown by the wait that follows, so its cost is part of the wait.
    impl_->frame = screen;
    impl_->unshown = true;
}

int SdlHost::read_key() {
    Impl& s = *impl_;
    s.show();
    for (;;) {
        s.pump();
        if (!s.queue.empty()) {
            const int key = s.queue.front();
            s.queue.pop_front();
            return key;
        }
        // Without a window no key can come: give the key that cancels.
        if (!s.window) return KEY_ESC;
        s.wait_event(100);
    }
}

bool SdlHost::key_waiting() {
    impl_->show();
    impl_->pump();
    return !impl_->queue.empty();
}

std::uint64_t SdlHost::now_ms() { return (steady_us() - impl_->start_us) / 1000; }

void SdlHost::wait_ms(std::uint32_t ms) {
    Impl& s = *impl_;
    const std::uint64_t deadline = steady_us() + std::uint64_t{ms} * 1000;
    s.show();
    for (;;) {
        s.pump();
        const std::uint64_t now = steady_us();
        if (now >= deadline) return;
        const std::uint64_t left = deadline - now;
        // Sleep on the event queue while far off, then in short sleeps, and
        // yield through the last fraction of a millisecond, which a sleep
        // would overshoot: a run of short pauses keeps its length.
        if (s.window && left > 2000)
            s.wait_event(static_cast<int>(left / 1000 - 1));
        else if (left > 300)
            std::this_thread::sleep_for(std::chrono::microseconds(std::min<std::uint64_t>(left - 200, 500)));
        else
            std::this_thread::yield();
    }
}

void SdlHost::tone(int hz) { impl_->speaker.tone(hz); }

void SdlHost::console_write(std::string_view text) {
    impl_->console_text += text;
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

const std::string& SdlHost::console_text() const { return impl_->console_text; }

const std::string& SdlHost::host_problems() const { return impl_->problems; }

// The terminal is the user's: nothing of it is erased.
void SdlHost::console_clear() {}

}  // namespace dos
