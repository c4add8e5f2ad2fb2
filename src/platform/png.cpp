// PNG of the screen: 4-bit palette image in the VGA colours, its zlib stream
// made of stored deflate blocks, so no compression library is needed.
#include "platform/png.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>

namespace dos {

namespace {

constexpr std::size_t STORED_MAX = 65535;

std::array<std::uint32_t, 256> crc_table() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}

std::uint32_t crc32(const std::string& bytes, std::size_t from) {
    static const auto table = crc_table();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i)
        c = table[(c ^ static_cast<std::uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(const std::string& bytes) {
    // 5552 bytes is the longest run whose sums cannot overflow before the modulo.
    std::uint32_t a = 1, b = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t end = std::min(bytes.size(), i + 5552);
        for (; i < end; ++i) {
            a += static_cast<std::uint8_t>(bytes[i]);
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return (b << 16) | a;
}

void put32(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out += type;
    out += data;
    put32(out, crc32(out, start));
}

}  // namespace

std::string encode_png(const Framebuffer& screen) {
    constexpr int W = Framebuffer::WIDTH;
    constexpr int H = Framebuffer::HEIGHT;

    // Rows of filter byte 0 and two pixels per byte, high nibble first.
    std::string raw;
    raw.reserve(static_cast<std::size_t>(H) * (1 + W / 2));
    for (int y = 0; y < H; ++y) {
        raw += '\0';
        for (int x = 0; x < W; x += 2)
            raw += static_cast<char>(((screen.at(x, y) & 15) << 4) | (screen.at(x + 1, y) & 15));
    }

    std::string z = "\x78\x01";
    for (std::size_t pos = 0; pos < raw.size(); pos += STORED_MAX) {
        const std::size_t len = std::min(STORED_MAX, raw.size() - pos);
        const bool last = pos + len == raw.size();
        z += static_cast<char>(last ? 1 : 0);
        z += static_cast<char>(len & 0xFF);
        z += static_cast<char>(len >> 8);
        z += static_cast<char>(~len & 0xFF);
        z += static_cast<char>((~len >> 8) & 0xFF);
        z.append(raw, pos, len);
    }
    put32(z, adler32(raw));

    std::string ihdr;
    put32(ihdr, W);
    put32(ihdr, H);
    ihdr += '\x04';  // bit depth
    ihdr += '\x03';  // palette colour
    ihdr += std::string(3, '\0');  // deflate, adaptive filters, no interlace

    std::string plte;
    for (std::uint32_t rgb : VGA_PALETTE) {
        plte += static_cast<char>(rgb >> 16);
        plte += static_cast<char>(rgb >> 8);
        plte += static_cast<char>(rgb);
    }

    std::string out = "\x89PNG\r\n\x1a\n";
    chunk(out, "IHDR", ihdr);
    chunk(out, "PLTE", plte);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", "");
    return out;
}

bool write_png(const std::string& host_path, const Framebuffer& screen) {
    const std::string bytes = encode_png(screen);
    std::ofstream f(host_path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    f.close();
    return static_cast<bool>(f);
}

}  // namespace dos
