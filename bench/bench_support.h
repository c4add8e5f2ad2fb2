#pragma once
// A script host bound and graphics started for as long as a benchmark needs
// a screen; the keys, if any, drive what the benchmark runs.

#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/key_script.h"
#include "platform/script_host.h"

namespace bench {

inline std::vector<dos::ScriptEvent> script(const char* text) {
    std::string error;
    return dos::parse_key_script(text, error).value_or(std::vector<dos::ScriptEvent>{});
}

struct Screen {
    dos::ScriptHost host;
    explicit Screen(const char* keys = "") : host(script(keys)) {
        dos::bind_host(&host);
        int gd = dos::VGA, gm = dos::VGAHI;
        dos::initgraph(&gd, &gm, "");
    }
    ~Screen() {
        dos::closegraph();
        dos::bind_host(nullptr);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
};

}  // namespace bench
