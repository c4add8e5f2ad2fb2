/*
 * Checks a PNG in stages and stops at the first fault: signature, chunks with their CRCs, header
 * and palette, the inflated size, then each row and pixel. The chunk walk gathers the header, the
 * palette and the compressed data, and nothing is decoded until the walk has ended exactly at the
 * last byte. The picture is filled along the way, so after a failure it may hold a part of the
 * file.
 */
#include "support/png_reader.h"

#include <zlib.h>

namespace test {

namespace {

// Big-endian, as PNG stores its numbers: 00 00 02 80 gives 640. The caller sees to it that four
// bytes are there; the cast keeps bytes from 0x80 up from sign-extending into the higher ones.
std::uint32_t be32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v = v << 8 | static_cast<std::uint8_t>(s[at + k]);
    return v;
}

std::uint32_t crc_of(const std::string& bytes) {
    // Bit by bit, apart from the table zlib keeps.
    std::uint32_t c = 0xFFFFFFFF;
    for (unsigned char ch : bytes) {
        c ^= ch;
        // 0u - (c & 1) is all ones when the bit shifted out is 1 and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320 & (0u - (c & 1)));
    }
    return ~c;
}

// A row is its filter byte and two pixels to a byte: 1 + 320 = 321 bytes.
constexpr std::size_t WIDTH = 640, HEIGHT = 480, ROW = 1 + WIDTH / 2;

}  // namespace

bool read_png(const std::string& png, PngPicture& picture, std::string& error) {
    picture = PngPicture{};
    if (png.size() < 8 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
        error = "not a PNG file";
        return false;
    }
    std::string plte, idat;
    std::size_t at = 8;
    // Twelve bytes are the smallest chunk: length, type and CRC around no data.
    while (at + 12 <= png.size()) {
        const std::uint32_t length = be32(png, at);
        // A chunk running past the end leaves at short of the file's size, which the check after
        // the loop reports.
        if (at + 12 + length > png.size()) break;
        const std::string type = png.substr(at + 4, 4);
        const std::string data = png.substr(at + 8, length);
        if (be32(png, at + 8 + length) != crc_of(type + data)) {
            error = "bad CRC of chunk " + type;
            return false;
        }
        picture.chunk_types.push_back(type);
        if (type == "IHDR") picture.ihdr = data;
        if (type == "PLTE") plte = data;
        // The zlib stream may be split over several IDAT chunks, so their data is joined before it
        // is inflated.
        if (type == "IDAT") idat += data;
        at += 12 + length;
    }
    if (at != png.size()) {
        error = "bytes after the last whole chunk";
        return false;
    }
    const std::string& ihdr = picture.ihdr;
    // The size comes first: the reads of the header after it rely on its 13 bytes.
    if (ihdr.size() != 13 || be32(ihdr, 0) != WIDTH || be32(ihdr, 4) != HEIGHT || ihdr[8] != 4 || ihdr[9] != 3 ||
        plte.size() % 3 != 0 || plte.size() < 3) {
        error = "not a 640x480 picture of 4-bit palette colours";
        return false;
    }
    for (std::size_t k = 0; k + 2 < plte.size(); k += 3)
        picture.palette.push_back(std::uint32_t(std::uint8_t(plte[k])) << 16 |
                                  std::uint32_t(std::uint8_t(plte[k + 1])) << 8 | std::uint8_t(plte[k + 2]));

    // One byte more than the image needs, to see a stream that holds too much.
    std::string raw(HEIGHT * ROW + 1, '\0');
    // In: the room in raw, 154081 bytes. Out: the bytes inflated, which must be 480 * 321 =
    // 154080. One byte too many shows as a wrong size, more than that makes uncompress fail.
    uLongf raw_size = raw.size();
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &raw_size, reinterpret_cast<const Bytef*>(idat.data()),
                   static_cast<uLong>(idat.size())) != Z_OK) {
        error = "image data is no whole zlib stream";
        return false;
    }
    if (raw_size != HEIGHT * ROW) {
        error = "image data of the wrong size";
        return false;
    }
    picture.indices.reserve(WIDTH * HEIGHT);
    for (std::size_t y = 0; y < HEIGHT; ++y) {
        if (raw[y * ROW] != 0) {
            error = "a row with a filter";
            return false;
        }
        for (std::size_t x = 0; x < WIDTH; ++x) {
            const auto byte = static_cast<std::uint8_t>(raw[y * ROW + 1 + x / 2]);
            // The left pixel of a pair is the high half: from 0x3A, x = 4 gets 3 and x = 5 gets
            // 10.
            const std::uint8_t index = x % 2 == 0 ? byte >> 4 : byte & 15;
            if (index >= picture.palette.size()) {
                error = "a pixel outside the palette";
                return false;
            }
            picture.indices.push_back(index);
        }
    }
    return true;
}

}  // namespace test
