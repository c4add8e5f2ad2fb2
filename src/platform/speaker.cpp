#include "platform/speaker.h"

#include "platform/graphics.h"
#include "platform/host.h"

namespace dos {

void sound(int hz) { host().tone(hz); }

void nosound() { host().tone(0); }

void visual_bell() { host().visual_bell(); }

void delay(unsigned ms) {
    present();
    host().wait_ms(ms);
}

std::uint64_t clock_ms() { return host().now_ms(); }

void delay_until(std::uint64_t deadline) {
    present();
    const std::uint64_t now = host().now_ms();
    if (now < deadline) host().wait_ms(static_cast<std::uint32_t>(deadline - now));
}

void sleep(unsigned seconds) {
    present();
    // A second at a time, so a long sleep cannot overflow the milliseconds.
    for (unsigned s = 0; s < seconds; ++s) host().wait_ms(1000u);
}

}  // namespace dos
