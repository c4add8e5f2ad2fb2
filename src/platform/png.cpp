// Placeholder: the PNG writer replaces this.
#include "platform/png.h"
namespace dos {
std::string encode_png(const Framebuffer&) { return {}; }
bool write_png(const std::string&, const Framebuffer&) { return false; }
}
