#pragma once
// The host of the tarvik program: an SDL2 window, the real keyboard and
// mouse, a square-wave speaker on SDL audio, real time.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host.h"

namespace dos {

namespace sdl {
class SdlSpeaker;
}

struct SdlHostOptions {
    std::string screenshot_dir;  // the host directory F12 saves its pictures into
    // The visual bell: on by default only when no audio device could be opened.
    enum class Bell { automatic, on, off } bell = Bell::automatic;
    // When set, the host measures key and tone latency and writes its figures
    // here when graphics closes (see tools/latency.py).
    std::string latency_log;
};

class SdlHost : public Host {
public:
    explicit SdlHost(SdlHostOptions options);
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    bool start_graphics(std::string& error) override;
    void stop_graphics(const Framebuffer& last) override;
    void present(const Framebuffer& screen) override;
    int read_key() override;
    bool key_waiting() override;
    bool caps_lock() override;
    Input read_input() override;
    std::uint64_t now_ms() override;
    void wait_ms(std::uint32_t ms) override;
    void tone(int hz) override;
    void visual_bell() override;
    void show_title(const std::string& title) override;
    TabLock take_tab_lock(const std::string& lock_file) override;
    void release_tab_lock(const std::string& lock_file) override;
    void console_write(std::string_view text) override;
    void console_clear() override;

    sdl::SdlSpeaker& speaker();
    // Whether signals flash the window, as the options and the audio device decided.
    bool bell_on() const;

    // All the program wrote on the console, and the host's own failures
    // (a screenshot not written), for a user who has no console to see them.
    const std::string& console_text() const;
    const std::string& host_problems() const;

    static constexpr std::uint32_t BELL_MS = 100;
    static constexpr std::uint32_t TITLE_MS = 2000;  // how long the title tells of a screenshot

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace dos
