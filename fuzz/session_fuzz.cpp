// Whole sessions of the program: keys decoded from the input drive run() on
// the script host over a fresh copy of a small game, and every session must
// end within its bound of virtual time, change nothing outside its game, and
// leave each LP file and export either as it was or wholly saved.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz/session/session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static session::Games games;
    const session::Outcome out = games.play(session::decode(data, size));
    for (const auto& failure : out.failures) std::fprintf(stderr, "property failed: %s\n", failure.c_str());
    if (!out.failures.empty()) __builtin_trap();
    return 0;
}
