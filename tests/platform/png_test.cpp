// The PNG writer, read back by an independent decoder of stored deflate
// blocks that checks every length, CRC and checksum on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/png.h"
#include "support/test_support.h"

using dos::Framebuffer;

namespace {

std::uint32_t be32(const std::string& s, std::size_t at) {
    return std::uint32_t(std::uint8_t(s[at])) << 24 | std::uint32_t(std::uint8_t(s[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(s[at + 2])) << 8 | std::uint8_t(s[at + 3]);
}

std::uint32_t crc(const std::string& s) {
    std::uint32_t c = 0xFFFFFFFF;
    for (unsigned char ch : s) {
        c ^= ch;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320 & (0u - (c & 1)));
    }
    return ~c;
}

struct Png {
    std::vector<std::string> chunk_types;
    std::string ihdr, plte;
    std::vector<std::uint8_t> indices;  // one per pixel
};

// Parses the file; records a test failure and returns what it got on a fault.
Png decode(const std::string& file) {
    Png png;
    EXPECT_EQ(file.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::string idat;
    std::size_t at = 8;
    while (at + 12 <= file.size()) {
        const std::uint32_t len = be32(file, at);
        const std::string type = file.substr(at + 4, 4);
        const std::string data = file.substr(at + 8, len);
        EXPECT_EQ(be32(file, at + 8 + len), crc(type + data)) << type;
        png.chunk_types.push_back(type);
        if (type == "IHDR") png.ihdr = data;
        if (type == "PLTE") png.plte = data;
        if (type == "IDAT") idat += data;
        at += 12 + len;
    }
    EXPECT_EQ(at, file.size());

    // zlib header, then stored blocks only.
    EXPECT_EQ((std::uint8_t(idat[0]) << 8 | std::uint8_t(idat[1])) % 31, 0);
    EXPECT_EQ(idat[0] & 0x0F, 8);
    std::string raw;
    std::size_t p = 2;
    bool last = false;
    while (!last && p + 5 <= idat.size()) {
        const auto head = std::uint8_t(idat[p]);
        last = head & 1;
        EXPECT_EQ(head >> 1, 0) << "a stored block";
        const unsigned len = std::uint8_t(idat[p + 1]) | std::uint8_t(idat[p + 2]) << 8;
        const unsigned nlen = std::uint8_t(idat[p + 3]) | std::uint8_t(idat[p + 4]) << 8;
        EXPECT_EQ(len ^ 0xFFFF, nlen);
        raw += idat.substr(p + 5, len);
        p += 5 + len;
    }
    EXPECT_TRUE(last);
    std::uint32_t a = 1, b = 0;
    for (unsigned char ch : raw) {
        a = (a + ch) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(p + 4, idat.size());
    EXPECT_EQ(be32(idat, p), (b << 16) | a);

    // Rows of filter 0, 4 bits a pixel.
    const std::size_t stride = 1 + 640 / 2;
    EXPECT_EQ(raw.size(), stride * 480);
    for (std::size_t y = 0; y < 480 && (y + 1) * stride <= raw.size(); ++y) {
        EXPECT_EQ(raw[y * stride], 0);
        for (std::size_t x = 0; x < 640; ++x) {
            const auto byte = std::uint8_t(raw[y * stride + 1 + x / 2]);
            png.indices.push_back(x % 2 ? byte & 15 : byte >> 4);
        }
    }
    return png;
}

Framebuffer pattern() {
    Framebuffer fb;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) fb.pixels[y * 640 + x] = std::uint8_t((x * 7 + y * 3 + x / 5) % 16);
    return fb;
}

}  // namespace

TEST(Png, ReadsBackAsTheScreenInTheVgaPalette) {
    const Framebuffer fb = pattern();
    const Png png = decode(dos::encode_png(fb));
    EXPECT_EQ(png.chunk_types, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
    ASSERT_EQ(png.ihdr.size(), 13u);
    EXPECT_EQ(be32(png.ihdr, 0), 640u);
    EXPECT_EQ(be32(png.ihdr, 4), 480u);
    EXPECT_EQ(png.ihdr[9], 3) << "palette colour type";
    EXPECT_EQ(png.ihdr.substr(10), std::string(3, '\0'));
    ASSERT_EQ(png.plte.size(), 16u * 3);
    const char* expected[16] = {"000000", "0000AA", "00AA00", "00AAAA", "AA0000", "AA00AA", "AA5500", "AAAAAA",
                                "555555", "5555FF", "55FF55", "55FFFF", "FF5555", "FF55FF", "FFFF55", "FFFFFF"};
    for (int i = 0; i < 16; ++i) {
        char hex[7];
        std::snprintf(hex, sizeof hex, "%02X%02X%02X", std::uint8_t(png.plte[3 * i]),
                      std::uint8_t(png.plte[3 * i + 1]), std::uint8_t(png.plte[3 * i + 2]));
        EXPECT_STREQ(hex, expected[i]) << i;
    }
    ASSERT_EQ(png.indices.size(), fb.pixels.size());
    EXPECT_TRUE(std::equal(png.indices.begin(), png.indices.end(), fb.pixels.begin()));
}

TEST(Png, WritesTheFileAndReportsAnUnwritablePath) {
    test::TempDir dir;
    const Framebuffer fb = pattern();
    ASSERT_TRUE(dos::write_png(dir / "screen.png", fb));
    EXPECT_EQ(test::read_file(dir / "screen.png"), dos::encode_png(fb));
    EXPECT_FALSE(dos::write_png(dir / "missing/screen.png", fb));
}
