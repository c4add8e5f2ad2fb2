// The PNG writer, read back through zlib's inflate by a reader that checks
// every chunk's CRC and the stream's checksum on the way.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/png.h"
#include "support/png_reader.h"
#include "support/test_support.h"

using dos::Framebuffer;

namespace {

// Every colour beside every other, at both ends of each row.
Framebuffer pattern() {
    Framebuffer fb;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) fb.pixels[y * 640 + x] = std::uint8_t((x * 7 + y * 3 + x / 5) % 16);
    return fb;
}

// Mostly one colour with a few boxes and lines, as the program's screens are.
Framebuffer screen_like() {
    Framebuffer fb;
    fb.pixels.fill(1);
    for (int y = 20; y < 460; ++y)
        for (int x = 8; x < 630; ++x) {
            if (y % 40 == 0 || x % 80 == 0) fb.pixels[y * 640 + x] = 7;
            if ((x * 3 + y * 5) % 97 == 0) fb.pixels[y * 640 + x] = 14;
        }
    return fb;
}

}  // namespace

TEST(Png, ReadsBackAsTheScreenInTheVgaPalette) {
    for (const Framebuffer& fb : {pattern(), screen_like(), Framebuffer{}}) {
        test::PngPicture png;
        std::string error;
        ASSERT_TRUE(test::read_png(dos::encode_png(fb), png, error)) << error;
        EXPECT_EQ(png.chunk_types, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
        EXPECT_EQ(png.ihdr.substr(10), std::string(3, '\0')) << "deflate, adaptive filters, no interlace";
        const char* expected[16] = {"000000", "0000AA", "00AA00", "00AAAA", "AA0000", "AA00AA", "AA5500", "AAAAAA",
                                    "555555", "5555FF", "55FF55", "55FFFF", "FF5555", "FF55FF", "FFFF55", "FFFFFF"};
        ASSERT_EQ(png.palette.size(), 16u);
        for (int i = 0; i < 16; ++i) {
            char hex[7];
            std::snprintf(hex, sizeof hex, "%06X", png.palette[i]);
            EXPECT_STREQ(hex, expected[i]) << i;
        }
        EXPECT_TRUE(std::vector<std::uint8_t>(fb.pixels.begin(), fb.pixels.end()) == png.indices);
    }
}

TEST(Png, CompressesAScreenToAFewKilobytes) {
    EXPECT_LT(dos::encode_png(screen_like()).size(), 20u * 1024);
}

TEST(Png, WritesTheFileAndReportsAnUnwritablePath) {
    test::TempDir dir;
    const Framebuffer fb = pattern();
    ASSERT_TRUE(dos::write_png(dir / "screen.png", fb));
    EXPECT_EQ(test::read_file(dir / "screen.png"), dos::encode_png(fb));
    EXPECT_FALSE(dos::write_png(dir / "missing/screen.png", fb));
}
