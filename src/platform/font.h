#pragma once
// The 8x8 bitmap font of the 256 code page 437 codes, built into the program.

#include <cstdint>

namespace dos {

// Eight rows, top first; bit 7 of a row is its leftmost pixel.
const std::uint8_t* glyph(unsigned char code);

}  // namespace dos
