#pragma once
// The 640x480 screen of palette indices (0-15) that every host shows.

#include <array>
#include <cstdint>

namespace dos {

struct Framebuffer {
    static constexpr int WIDTH = 640;
    static constexpr int HEIGHT = 480;

    std::array<std::uint8_t, WIDTH * HEIGHT> pixels{};
    // Raised by every drawing call that may have changed a pixel; a host
    // presents only when it differs from what it last showed.
    std::uint64_t generation = 0;

    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * WIDTH + x]; }
};

// The standard 16-colour VGA palette as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> VGA_PALETTE = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

}  // namespace dos
