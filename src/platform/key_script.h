#pragma once
// The key scripts of the headless runner: tokens separated by white space,
// '#' at the start of a token comments to the end of the line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"

namespace dos {

struct ScriptEvent {
    enum Kind { KEY, WAIT, SHOT, MOUSE, CAPS_LOCK } kind;  // CAPS_LOCK toggles the lock's state
    int value = 0;  // the byte for KEY, milliseconds for WAIT
    Input mouse{};  // MOUSE: a click or a turn of the wheel
};

// The events of a script, or nullopt with `error` naming the bad token and its line.
std::optional<std::vector<ScriptEvent>> parse_key_script(std::string_view text, std::string& error);

}  // namespace dos
