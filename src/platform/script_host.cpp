// Placeholder: the script host replaces this.
#include "platform/script_host.h"
#include "platform/program_exit.h"
namespace dos {
ScriptHost::ScriptHost(std::vector<ScriptEvent> e, ScriptOptions o) : events_(std::move(e)), options_(std::move(o)) {}
bool ScriptHost::write_last_shot() const { return false; }
std::string ScriptHost::tone_log() const { return {}; }
bool ScriptHost::start_graphics(std::string& error) { error = graphics_error_; return graphics_error_.empty(); }
void ScriptHost::stop_graphics(const Framebuffer& last) { last_ = last; }
void ScriptHost::present(const Framebuffer& s) { last_ = s; }
int ScriptHost::read_key() { keys_ended_ = true; throw ProgramExit{3}; }
bool ScriptHost::key_waiting() { keys_ended_ = true; throw ProgramExit{3}; }
std::uint64_t ScriptHost::now_ms() { return clock_ms_; }
void ScriptHost::wait_ms(std::uint32_t ms) { clock_ms_ += ms; }
void ScriptHost::tone(int hz) { tones_.push_back({clock_ms_, hz}); }
void ScriptHost::console_write(std::string_view t) { console_ += t; }
void ScriptHost::console_clear() {}
bool ScriptHost::reach_key(bool) { return false; }
void ScriptHost::take_shot() {}
void ScriptHost::end_of_keys() { throw ProgramExit{3}; }
}
