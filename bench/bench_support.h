#pragma once
// A script host bound and graphics started for as long as a benchmark needs
// a screen; the keys, if any, drive what the benchmark runs.

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/mtrx.h"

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

// A full-length table of plausible random records: speeds of 60 000 to
// 120 000, coriolis and position on either side of 0.
inline std::unique_ptr<MTRX> random_table(std::mt19937& rng) {
    auto m = new_table();
    for (int i = 0; i < RECORDS; ++i)
        (*m)[i] = {static_cast<std::int32_t>(60000 + rng() % 60000), static_cast<std::int32_t>(rng() % 20001) - 10000,
                   static_cast<std::int32_t>(rng() % 300001) - 150000};
    return m;
}

}  // namespace bench
