#pragma once
// The PC speaker and the pauses.

#include <cstdint>

namespace dos {

void sound(int hz);
void nosound();
// A signal begins (it then sounds with sound, delay and nosound): a window
// whose visual bell is on flashes for it.
void visual_bell();
void delay(unsigned ms);
// The host's clock in milliseconds, and a pause until it reads deadline (at
// once when it has): pauses to a schedule, which a late wake-up cannot push
// back.
std::uint64_t clock_ms();
void delay_until(std::uint64_t deadline);
void sleep(unsigned seconds);

}  // namespace dos
