#include "platform/font.h"

namespace dos {

namespace {
// Made by tools/make_font.py from the public-domain VGA8 console fonts.
constexpr std::uint8_t FONT[256][8] = {
#include "platform/font_data.inc"
};
}  // namespace

const std::uint8_t* glyph(unsigned char code) { return FONT[code]; }

}  // namespace dos
