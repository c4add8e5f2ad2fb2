// Placeholder: the key-script reader replaces this.
#include "platform/key_script.h"
namespace dos {
std::optional<std::vector<ScriptEvent>> parse_key_script(std::string_view, std::string&) { return std::vector<ScriptEvent>{}; }
}
