/*
 * Hands the title straight to the host and keeps no copy here.
 */
#include "platform/window_title.h"

#include "platform/host.h"

namespace dos {

void set_window_title(const std::string& title) { host().show_title(title); }

}  // namespace dos
