// The key-script reader on arbitrary text: it either gives events within
// their bounds or a message naming the line of the fault, and the events written back as
// BYTE, WAIT and SHOT tokens read as the same events.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error = "stale";
    const auto events = dos::parse_key_script(text, error);
    if (!events) {
        // One line that names the line of the script.
        FUZZ_CHECK(error.rfind("line ", 0) == 0);
        FUZZ_CHECK(error.find_first_of("\r\n") == std::string::npos);
        return 0;
    }
    FUZZ_CHECK(error.empty());
    FUZZ_CHECK(events->size() <= 1000000);
    for (const auto& e : *events) {
        if (e.kind == dos::ScriptEvent::KEY) FUZZ_CHECK(e.value >= 0 && e.value <= 255);
        if (e.kind == dos::ScriptEvent::WAIT) FUZZ_CHECK(e.value >= 0 && e.value <= 24 * 3600 * 1000);
    }
    if (events->size() > 2000) return 0;
    std::string plain;
    for (const auto& e : *events) {
        if (e.kind == dos::ScriptEvent::KEY) plain += "BYTE " + std::to_string(e.value) + "\n";
        else if (e.kind == dos::ScriptEvent::WAIT) plain += "WAIT " + std::to_string(e.value) + "\n";
        else plain += "SHOT\n";
    }
    const auto again = dos::parse_key_script(plain, error);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->size() == events->size());
    for (std::size_t i = 0; i < events->size(); ++i)
        FUZZ_CHECK((*again)[i].kind == (*events)[i].kind && (*again)[i].value == (*events)[i].value);
    return 0;
}
