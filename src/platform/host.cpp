#include "platform/host.h"

#include <cstdio>
#include <cstdlib>

namespace dos {

namespace {
Host* bound = nullptr;
}

void bind_host(Host* h) { bound = h; }

bool has_host() { return bound != nullptr; }

Host& host() {
    if (!bound) {
        std::fputs("tarvik: no host bound\n", stderr);
        std::abort();
    }
    return *bound;
}

}  // namespace dos
