#pragma once
// The host of the tarvik program: an SDL2 window, the real keyboard, a
// square-wave speaker on SDL audio, real time.

#include "platform/host.h"
