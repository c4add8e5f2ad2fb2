// Placeholder: the SDL host replaces this.
#include "platform/sdl_host.h"
