// The manual's pictures against what the program draws now: every key script
// of docs/scripts runs in tarvik-headless on a fresh sample game, as
// `make docs` runs it, and its picture must equal the committed one pixel for
// pixel, so that no picture goes stale unnoticed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "docs/docs_fixture.h"
#include "platform/png.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using docs::BINARY;
using docs::quoted;
using docs::SOURCE;

std::uint32_t be32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v = v << 8 | static_cast<std::uint8_t>(s[at + k]);
    return v;
}

// A 640x480 picture as colours, 0xRRGGBB per pixel.
struct Picture {
    std::vector<std::uint32_t> rgb;
};

// Decodes the PNG form the program writes: a 4-bit palette image whose zlib
// stream is stored deflate blocks, every row with filter 0. Anything else is
// an error: the pictures are the program's own.
std::optional<Picture> decode(const std::string& png, std::string& error) {
    if (png.size() < 8 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
        error = "not a PNG file";
        return std::nullopt;
    }
    std::string ihdr, plte, idat;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = be32(png, at);
        if (at + 12 + length > png.size()) break;
        const std::string type = png.substr(at + 4, 4);
        const std::string data = png.substr(at + 8, length);
        if (type == "IHDR") ihdr = data;
        if (type == "PLTE") plte = data;
        if (type == "IDAT") idat += data;
        at += 12 + length;
    }
    if (ihdr.size() != 13 || be32(ihdr, 0) != 640 || be32(ihdr, 4) != 480 || ihdr[8] != 4 || ihdr[9] != 3 ||
        plte.size() < 48) {
        error = "not a 640x480 picture of 16 palette colours";
        return std::nullopt;
    }
    std::string raw;
    for (std::size_t at = 2;;) {  // after the zlib header
        if (at + 5 > idat.size() || ((static_cast<std::uint8_t>(idat[at]) >> 1) & 3) != 0) {
            error = "image data not in stored deflate blocks";
            return std::nullopt;
        }
        const bool last = idat[at] & 1;
        const std::size_t len = static_cast<std::uint8_t>(idat[at + 1]) | static_cast<std::uint8_t>(idat[at + 2]) << 8;
        raw.append(idat, at + 5, len);
        at += 5 + len;
        if (last) break;
    }
    constexpr std::size_t ROW = 1 + 640 / 2;
    if (raw.size() != 480 * ROW) {
        error = "image data of the wrong size";
        return std::nullopt;
    }
    Picture p;
    p.rgb.reserve(640 * 480);
    for (std::size_t y = 0; y < 480; ++y) {
        if (raw[y * ROW] != 0) {
            error = "a row with a filter";
            return std::nullopt;
        }
        for (std::size_t x = 0; x < 640; ++x) {
            const auto byte = static_cast<std::uint8_t>(raw[y * ROW + 1 + x / 2]);
            const std::size_t index = x % 2 == 0 ? byte >> 4 : byte & 15;
            const auto c = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(plte[3 * index + k])); };
            p.rgb.push_back(c(0) << 16 | c(1) << 8 | c(2));
        }
    }
    return p;
}

// Where two pictures differ, in words; empty when they are the same.
std::string difference(const Picture& committed, const Picture& now) {
    std::size_t count = 0, first = 0;
    for (std::size_t k = 0; k < committed.rgb.size(); ++k) {
        if (committed.rgb[k] == now.rgb[k]) continue;
        if (count++ == 0) first = k;
    }
    if (count == 0) return "";
    std::ostringstream out;
    out << count << " pixels differ, the first at (" << first % 640 << ", " << first / 640 << "): "
        << std::hex << committed.rgb[first] << " in the picture, " << now.rgb[first] << " drawn now";
    return out.str();
}

// The run's set-up, from the script's "#@" lines.
struct RunSetUp {
    int status = 3;
    std::vector<std::string> removals;
};

RunSetUp set_up_of(const std::string& script) {
    RunSetUp s;
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string mark, word, value;
        words >> mark >> word >> value;
        if (mark != "#@") continue;
        if (word == "status") s.status = std::stoi(value);
        else if (word == "remove") s.removals.push_back(value);
        else ADD_FAILURE() << "unknown set-up " << word;
    }
    return s;
}

std::vector<fs::path> scripts() {
    std::vector<fs::path> all;
    for (const auto& entry : fs::directory_iterator(SOURCE + "/docs/scripts"))
        if (entry.path().extension() == ".keys") all.push_back(entry.path());
    std::sort(all.begin(), all.end());
    return all;
}

TEST(Pictures, EveryScriptDrawsItsCommittedPicture) {
    SKIP_UNLESS_PROGRAMS_START();
    const std::string manual = docs::manual();
    const auto all = scripts();
    ASSERT_FALSE(all.empty());
    for (const fs::path& script : all) {
        const std::string name = script.stem().string();
        SCOPED_TRACE(name + ".keys");
        test::TempDir root;
        const std::string game = root / "game";
        ASSERT_TRUE(docs::make_sample_game(game)) << "tarvik-lp demo made no sample game";
        const RunSetUp set_up = set_up_of(test::read_file(script.string()));
        for (const auto& file : set_up.removals) EXPECT_TRUE(fs::remove(game + "/" + file)) << file;

        const std::string shots = root / "shots";
        const int status = docs::shell("cd " + quoted(game + "/tarvik") + " && " + quoted(BINARY + "/tarvik-headless") +
                                 " --keys " + quoted(script.string()) + " --shots " + quoted(shots) +
                                 " >/dev/null 2>&1");
        EXPECT_EQ(status, set_up.status);
        ASSERT_TRUE(test::file_exists(shots + "/shot-001.png")) << "the script takes no SHOT";
        EXPECT_FALSE(test::file_exists(shots + "/shot-002.png")) << "the script takes more than one SHOT";

        const std::string picture = SOURCE + "/docs/pictures/" + name + ".png";
        ASSERT_TRUE(test::file_exists(picture)) << "no docs/pictures/" << name << ".png: run make docs";
        std::string error;
        const auto committed = decode(test::read_file(picture), error);
        ASSERT_TRUE(committed) << "docs/pictures/" << name << ".png: " << error;
        const auto now = decode(test::read_file(shots + "/shot-001.png"), error);
        ASSERT_TRUE(now) << error;
        EXPECT_EQ(difference(*committed, *now), "") << "docs/pictures/" << name << ".png is stale: run make docs";

        EXPECT_NE(manual.find("(pictures/" + name + ".png)"), std::string::npos)
            << "docs/manual.md does not show pictures/" << name << ".png";
    }
}

// The comparison is only as good as the decoder: a picture with pixels of
// every colour at both ends of a row and of a stored block comes back whole.
TEST(Pictures, DecoderReadsThePngWriterExactly) {
    dos::Framebuffer screen;
    for (std::size_t k = 0; k < screen.pixels.size(); ++k) screen.pixels[k] = static_cast<std::uint8_t>((k * 7 + k / 640) % 16);
    std::string error;
    const auto picture = decode(dos::encode_png(screen), error);
    ASSERT_TRUE(picture) << error;
    for (std::size_t k = 0; k < screen.pixels.size(); ++k)
        ASSERT_EQ(picture->rgb[k], dos::VGA_PALETTE[screen.pixels[k]]) << "pixel " << k;
}

TEST(Pictures, EveryPictureHasItsScript) {
    for (const auto& entry : fs::directory_iterator(SOURCE + "/docs/pictures")) {
        const fs::path script = SOURCE + "/docs/scripts/" + entry.path().stem().string() + ".keys";
        EXPECT_TRUE(fs::exists(script)) << entry.path().filename() << " is made by no script";
    }
}

}  // namespace
