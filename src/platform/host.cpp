/*
 * Holds the bound host as a plain pointer it does not own, so the caller keeps the host alive
 * while bound; host() aborts when unbound.
 */
#include "platform/host.h"

#include <cstdio>
#include <cstdlib>

#include "platform/run_reset.h"

namespace dos {

namespace {
Host* bound = nullptr;
}

void bind_host(Host* h) {
    bound = h;
    if (!h) return;
    reset_keyboard_pace();
    reset_graphics();
    reset_current_directory();
}

bool has_host() { return bound != nullptr; }

Host& host() {
    if (!bound) {
        std::fputs("tarvik: no host bound\n", stderr);
        std::abort();
    }
    return *bound;
}

}  // namespace dos
