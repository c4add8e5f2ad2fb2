#pragma once
// Reads back the PNG form the program writes: a 640x480 image of 4 bits a
// pixel in a palette, every row of filter 0. Every chunk's CRC and the zlib
// stream's checksum are checked on the way; anything else is an error.

#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct PngPicture {
    std::vector<std::string> chunk_types;
    std::string ihdr;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB
    std::vector<std::uint8_t> indices;   // one per pixel, row by row
    std::uint32_t rgb(std::size_t pixel) const { return palette.at(indices.at(pixel)); }
};

// False with the fault in error when png is not such a picture.
bool read_png(const std::string& png, PngPicture& picture, std::string& error);

}  // namespace test
