#pragma once
// The key scripts of the headless runner: tokens separated by white space,
// '#' at the start of a token comments to the end of the line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

struct ScriptEvent {
    enum Kind { KEY, WAIT, SHOT } kind;
    int value;  // the byte for KEY, milliseconds for WAIT
};

// The events of a script, or nullopt with `error` naming the bad token and its line.
std::optional<std::vector<ScriptEvent>> parse_key_script(std::string_view text, std::string& error);

}  // namespace dos
