#include "platform/speaker.h"

#include "platform/graphics.h"
#include "platform/host.h"

namespace dos {

void sound(int hz) { host().tone(hz); }

void nosound() { host().tone(0); }

void delay(unsigned ms) {
    present();
    host().wait_ms(ms);
}

void sleep(unsigned seconds) {
    present();
    host().wait_ms(seconds * 1000u);
}

}  // namespace dos
