/*
 * Points descriptor 2 at the null device while the object lives, then restores it.
 */
#include "platform/quiet_stderr.h"

#include <fcntl.h>

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#define dup _dup
#define dup2 _dup2
#define close _close
#define open _open
constexpr const char* NOWHERE = "NUL";
#else
#include <unistd.h>
constexpr const char* NOWHERE = "/dev/null";
#endif

namespace dos {

QuietStderr::QuietStderr() {
    std::fflush(stderr);
    const int nowhere = open(NOWHERE, O_WRONLY);
    if (nowhere < 0) return;
    saved_ = dup(2);
    if (saved_ >= 0 && dup2(nowhere, 2) < 0) {
        close(saved_);
        // With -1 the destructor leaves descriptor 2 alone.
        saved_ = -1;
    }
    close(nowhere);
}

QuietStderr::~QuietStderr() {
    if (saved_ < 0) return;
    // Flushed before the switch back, or text buffered meanwhile would appear after all.
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
}

}  // namespace dos
