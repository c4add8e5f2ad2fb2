#pragma once
// PNG files of the screen in the VGA palette.

#include <string>

#include "platform/framebuffer.h"

namespace dos {

// The bytes of a 640x480 PNG of the framebuffer; empty only when zlib finds
// no memory to work in.
std::string encode_png(const Framebuffer& screen);
bool write_png(const std::string& host_path, const Framebuffer& screen);

}  // namespace dos
