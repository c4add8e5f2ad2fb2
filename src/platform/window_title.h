#pragma once
// The window's title, which the program keeps telling where it stands.

#include <string>

namespace dos {

// Shown where there is a window; a test's host keeps it.
void set_window_title(const std::string& title);

}  // namespace dos
