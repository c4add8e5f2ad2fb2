#pragma once
// The PC speaker and the pauses.

namespace dos {

void sound(int hz);
void nosound();
// A signal begins (it then sounds with sound, delay and nosound): a window
// whose visual bell is on flashes for it.
void visual_bell();
void delay(unsigned ms);
void sleep(unsigned seconds);

}  // namespace dos
