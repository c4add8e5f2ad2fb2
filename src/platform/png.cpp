// PNG of the screen: 4-bit palette image in the VGA colours, compressed with
// zlib. The level, window, memory and strategy are fixed and every row has
// filter 0 (palette images gain nothing from the others), so a given zlib
// writes the same bytes for the same screen on every build.
#include "platform/png.h"

#include <zlib.h>

#include <cstdint>

#include "platform/host_files.h"

namespace dos {

namespace {

constexpr int LEVEL = 6;  // zlib's own default: nearly the size of 9 at a seventh of its time
constexpr int WINDOW_BITS = 15;
constexpr int MEMORY_LEVEL = 8;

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
    const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + start);
    put32(out, static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), bytes, static_cast<uInt>(out.size() - start))));
}

// The zlib stream of raw; empty if zlib fails (it can only lack memory).
std::string deflated(const std::string& raw) {
    z_stream z{};
    if (deflateInit2(&z, LEVEL, Z_DEFLATED, WINDOW_BITS, MEMORY_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK) return "";
    std::string out(deflateBound(&z, static_cast<uLong>(raw.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
    out.resize(z.total_out);
    deflateEnd(&z);
    return done ? out : "";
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
    const std::string z = deflated(raw);
    if (z.empty()) return "";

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
    // Replaced whole, so that no half-written picture is left.
    return !bytes.empty() && replace_host_file(host_path, bytes);
}

}  // namespace dos
