#pragma once
// The host of tarvik-headless and the tests: keys from a key script, a
// virtual clock, screenshots and a log of tones.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/key_script.h"

namespace dos {

struct ScriptOptions {
    std::string shots_dir;  // empty: screenshots are kept in memory only
    bool realtime = false;  // delay and sleep really wait
    std::FILE* console_out = nullptr;  // also writes the console text here at once
    CalendarTime now{};     // the calendar's time all through the run
    // A run whose virtual clock passes this ends as one whose keys ran out
    // (0: no limit); time_ran_out() tells the two apart.
    std::uint64_t time_limit_ms = 0;
};

class ScriptHost : public Host {
public:
    struct Tone {
        std::uint64_t ms;
        int hz;  // 0 for nosound
    };

    explicit ScriptHost(std::vector<ScriptEvent> events, ScriptOptions options = {});

    // Make the next initgraph fail with this text.
    void fail_graphics(std::string error) { graphics_error_ = std::move(error); }

    // What the run produced.
    const std::vector<Framebuffer>& shots() const { return shots_; }
    const std::string& console() const { return console_; }
    const std::vector<Tone>& tones() const { return tones_; }
    // True once the program asked for a key the script did not have.
    bool keys_ended() const { return keys_ended_; }
    bool time_ran_out() const { return time_ran_out_; }
    // The screen when graphics was closed, or the last one presented.
    const Framebuffer& last_screen() const { return last_; }
    // Writes shots_dir/last.png; false when it cannot be written.
    bool write_last_shot() const;
    // The first screenshot of shots_dir that could not be written, or empty.
    const std::string& write_error() const { return write_error_; }
    // The tone log as tarvik-headless writes it: "MS HZ" lines.
    std::string tone_log() const;
    // The clock at each visual bell, in milliseconds.
    const std::vector<std::uint64_t>& bells() const { return bells_; }
    // The title last shown, and each title in turn.
    const std::vector<std::string>& titles() const { return titles_; }

    bool start_graphics(std::string& error) override;
    void stop_graphics(const Framebuffer& last) override;
    void present(const Framebuffer& screen) override;
    int read_key() override;
    bool key_waiting() override;
    Input read_input() override;
    bool caps_lock() override { return caps_lock_; }
    std::uint64_t now_ms() override;
    void wait_ms(std::uint32_t ms) override;
    CalendarTime calendar_time() override { return options_.now; }
    void tone(int hz) override;
    void visual_bell() override;
    void show_title(const std::string& title) override;
    void console_write(std::string_view text) override;
    void console_clear() override;

private:
    // Runs the SHOT and WAIT events up to the next key or mouse action;
    // false when none is left (or, without may_wait, none is due yet).
    bool reach_input(bool may_wait);
    void take_shot();
    [[noreturn]] void end_of_keys();

    std::vector<ScriptEvent> events_;
    std::size_t next_ = 0;
    ScriptOptions options_;
    std::uint64_t clock_ms_ = 0;             // virtual clock
    std::uint64_t wait_until_ = 0;           // an unfinished WAIT
    bool waiting_ = false;                   // wait_until_ is pending
    std::uint64_t real_start_ms_ = 0;
    std::int64_t late_us_ = 0;               // how late the last realtime pause woke
    std::string graphics_error_;
    Framebuffer last_{};
    std::vector<Framebuffer> shots_;
    std::string console_;
    std::vector<Tone> tones_;
    std::vector<std::uint64_t> bells_;
    std::vector<std::string> titles_;
    bool keys_ended_ = false;
    bool caps_lock_ = false;  // toggled by the script's CAPSLOCK
    bool time_ran_out_ = false;
    std::string write_error_;
};

}  // namespace dos
