#pragma once
// The PC speaker and the pauses.

namespace dos {

void sound(int hz);
void nosound();
void delay(unsigned ms);
void sleep(unsigned seconds);

}  // namespace dos
