// The key-script reader on arbitrary text: it either gives events within
// their bounds or a message naming the line of the fault, and the events written back as
// BYTE, WAIT, SHOT, CAPSLOCK, CLICK, WHEEL and CTRL-WHEEL tokens read as the same events.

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
        if (e.kind == dos::ScriptEvent::MOUSE && e.mouse.kind == dos::Input::CLICK)
            FUZZ_CHECK(e.mouse.x >= 0 && e.mouse.x < 640 && e.mouse.y >= 0 && e.mouse.y < 480);
        if (e.kind == dos::ScriptEvent::MOUSE && e.mouse.kind != dos::Input::CLICK)
            FUZZ_CHECK(e.mouse.notches != 0 && e.mouse.notches >= -1000 && e.mouse.notches <= 1000);
    }
    if (events->size() > 2000) return 0;
    std::string plain;
    for (const auto& e : *events) {
        if (e.kind == dos::ScriptEvent::KEY) plain += "BYTE " + std::to_string(e.value) + "\n";
        else if (e.kind == dos::ScriptEvent::WAIT) plain += "WAIT " + std::to_string(e.value) + "\n";
        else if (e.kind == dos::ScriptEvent::SHOT) plain += "SHOT\n";
        else if (e.kind == dos::ScriptEvent::CAPS_LOCK) plain += "CAPSLOCK\n";
        else if (e.mouse.kind == dos::Input::CLICK)
            plain += "CLICK " + std::to_string(e.mouse.x) + " " + std::to_string(e.mouse.y) + "\n";
        else
            plain += std::string(e.mouse.kind == dos::Input::WHEEL ? "WHEEL " : "CTRL-WHEEL ") + std::to_string(e.mouse.notches) + "\n";
    }
    const auto again = dos::parse_key_script(plain, error);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->size() == events->size());
    for (std::size_t i = 0; i < events->size(); ++i) {
        const dos::ScriptEvent &a = (*again)[i], &e = (*events)[i];
        FUZZ_CHECK(a.kind == e.kind && a.value == e.value);
        FUZZ_CHECK(a.mouse.kind == e.mouse.kind && a.mouse.x == e.mouse.x && a.mouse.y == e.mouse.y &&
                   a.mouse.notches == e.mouse.notches);
    }
    return 0;
}
