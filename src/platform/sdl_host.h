#pragma once
// The host of the tarvik program: an SDL2 window, the real keyboard, a
// square-wave speaker on SDL audio, real time.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host.h"

namespace dos {

namespace sdl {
class SdlSpeaker;
}

class SdlHost : public Host {
public:
    // screenshot_dir: the host directory F12 saves its pictures into.
    explicit SdlHost(std::string screenshot_dir);
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    bool start_graphics(std::string& error) override;
    void stop_graphics(const Framebuffer& last) override;
    void present(const Framebuffer& screen) override;
    int read_key() override;
    bool key_waiting() override;
    std::uint64_t now_ms() override;
    void wait_ms(std::uint32_t ms) override;
    void tone(int hz) override;
    void console_write(std::string_view text) override;
    void console_clear() override;

    sdl::SdlSpeaker& speaker();

    // All the program wrote on the console, and the host's own failures
    // (a screenshot not written), for a user who has no console to see them.
    const std::string& console_text() const;
    const std::string& host_problems() const;

    // Where the 640x480 screen goes in an output of w x h pixels: the
    // largest whole-number scale that fits, centred; an output smaller than
    // the screen gets the largest size that fits with the aspect kept.
    struct Rect {
        int x, y, w, h;
    };
    static Rect letterbox(int w, int h);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace dos
