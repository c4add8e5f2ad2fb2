#include "platform/script_host.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/clock.h"
#include "platform/png.h"
#include "platform/program_exit.h"
#include "platform/standard_output.h"

namespace dos {

namespace {

std::uint64_t steady_ms() { return steady_us() / 1000; }

}  // namespace

ScriptHost::ScriptHost(std::vector<ScriptEvent> events, ScriptOptions options)
    : events_(std::move(events)), options_(std::move(options)), real_start_ms_(steady_ms()) {}

std::uint64_t ScriptHost::now_ms() {
    if (options_.realtime) return steady_ms() - real_start_ms_;
    return clock_ms_;
}

void ScriptHost::wait_ms(std::uint32_t ms) {
    if (options_.realtime) {
        // A sleep wakes a little late; the next pause is shortened by that
        // much, so that a run of pauses lasts their sum (the lap animation
        // paces every frame with a few of them).
        using namespace std::chrono;
        const auto target = steady_clock::now() + milliseconds(ms) - microseconds(late_us_);
        // One sleep may end a little before its time (Windows's do).
        while (steady_clock::now() < target) std::this_thread::sleep_until(target);
        const auto late = duration_cast<microseconds>(steady_clock::now() - target).count();
        late_us_ = late < 0 ? 0 : late > 2000 ? 2000 : late;  // a stall is not made up for
        return;
    }
    clock_ms_ += ms;
    if (options_.time_limit_ms != 0 && clock_ms_ > options_.time_limit_ms) {
        time_ran_out_ = true;
        throw ProgramExit{3};
    }
}

bool ScriptHost::reach_input(bool may_wait) {
    for (;;) {
        if (waiting_) {
            const std::uint64_t now = now_ms();
            if (now < wait_until_) {
                if (!may_wait) return false;
                wait_ms(static_cast<std::uint32_t>(wait_until_ - now));
                continue;  // realtime sleeps may wake a little early
            }
            waiting_ = false;
        }
        if (next_ >= events_.size()) return false;
        // Every event is passed or returned. (A switch that left a kind out of
        // range unhandled was a loop that never moves on, which GCC compiled
        // into a jump to itself; mingw-w64 put the return address of the
        // throw at the end of the keys there, and wine's unwinder follows
        // that jump for ever.)
        const ScriptEvent& e = events_[next_];
        if (e.kind == ScriptEvent::SHOT) {
            ++next_;
            take_shot();
        } else if (e.kind == ScriptEvent::CAPS_LOCK) {
            ++next_;
            caps_lock_ = !caps_lock_;
        } else if (e.kind == ScriptEvent::WAIT) {
            ++next_;
            wait_until_ = now_ms() + static_cast<std::uint64_t>(e.value);
            waiting_ = true;
        } else {
            return true;  // a key or a mouse action
        }
    }
}

int ScriptHost::read_key() {
    for (;;) {
        if (!reach_input(true)) end_of_keys();
        const ScriptEvent& e = events_[next_++];
        if (e.kind == ScriptEvent::KEY) return e.value;
    }
}

bool ScriptHost::key_waiting() {
    while (reach_input(false)) {
        if (events_[next_].kind == ScriptEvent::KEY) return true;
        ++next_;  // a mouse action, which only the command loop takes
    }
    if (waiting_) return false;
    end_of_keys();
}

Input ScriptHost::read_input() {
    if (!reach_input(true)) end_of_keys();
    const ScriptEvent& e = events_[next_++];
    if (e.kind == ScriptEvent::MOUSE) return e.mouse;
    return Input{Input::KEY, e.value};
}

void ScriptHost::end_of_keys() {
    keys_ended_ = true;
    throw ProgramExit{3};
}

void ScriptHost::take_shot() {
    shots_.push_back(last_);
    if (options_.shots_dir.empty()) return;
    char name[32];
    std::snprintf(name, sizeof name, "/shot-%03zu.png", shots_.size());
    const std::string path = options_.shots_dir + name;
    if (!write_png(path, last_) && write_error_.empty()) write_error_ = "cannot write " + path;
}

bool ScriptHost::write_last_shot() const {
    if (options_.shots_dir.empty()) return false;
    return write_png(options_.shots_dir + "/last.png", last_);
}

std::string ScriptHost::tone_log() const {
    std::string log;
    for (const Tone& t : tones_) log += std::to_string(t.ms) + " " + std::to_string(t.hz) + "\n";
    return log;
}

bool ScriptHost::start_graphics(std::string& error) {
    if (!graphics_error_.empty()) {
        error = graphics_error_;
        return false;
    }
    error.clear();
    return true;
}

void ScriptHost::stop_graphics(const Framebuffer& last) { last_ = last; }

void ScriptHost::present(const Framebuffer& screen) { last_ = screen; }

void ScriptHost::tone(int hz) { tones_.push_back({now_ms(), hz}); }

void ScriptHost::visual_bell() { bells_.push_back(now_ms()); }

void ScriptHost::show_title(const std::string& title) {
    if (titles_.empty() || titles_.back() != title) titles_.push_back(title);
}

void ScriptHost::console_write(std::string_view text) {
    console_ += text;
    if (options_.console_out) {
        print_text(options_.console_out, text);
        std::fflush(options_.console_out);
    }
}

// The log keeps all that was written: a clear screen erases nothing from a pipe.
void ScriptHost::console_clear() {}

}  // namespace dos
