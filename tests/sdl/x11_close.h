#pragma once
#include <string>

namespace sdltest {

// Asks a window to close, as a window manager's close button does
// (WM_DELETE_WINDOW). False when the message could not be sent.
bool request_close(const std::string& display, unsigned long window);

}  // namespace sdltest
