#pragma once
// Helpers of the start-up dialogue tests: texts on a screen compared with a
// reference drawn by the rasteriser, and single phases run on a script host.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "platform/program_exit.h"
#include "support/png_reader.h"
#include "support/test_support.h"

namespace test {

struct Text {
    int x, y;
    std::string text;
};

// The texts drawn at size 1 on a fresh black screen. Needs no other
// graphics session alive.
inline dos::Framebuffer reference(const std::vector<Text>& texts, int colour) {
    Screen screen;
    dos::setcolor(colour);
    dos::settextstyle(dos::DEFAULT_FONT, dos::HORIZ_DIR, 1);
    dos::settextjustify(dos::LEFT_TEXT, dos::TOP_TEXT);
    for (const auto& t : texts) dos::outtextxy(t.x, t.y, t.text.c_str());
    return dos::framebuffer();
}

// In the cells of the texts, fb has the colour exactly where the texts
// draw it. Drawn together, so a text written over another is compared as such.
inline ::testing::AssertionResult shows(const dos::Framebuffer& fb, const std::vector<Text>& texts,
                                        int colour = dos::LIGHTGRAY) {
    const dos::Framebuffer ref = reference(texts, colour);
    for (const auto& t : texts)
        for (int y = t.y; y < t.y + 8; ++y)
            for (int x = t.x; x < t.x + 8 * static_cast<int>(t.text.size()) && x < 640; ++x)
                if ((fb.at(x, y) == colour) != (ref.at(x, y) == colour))
                    return ::testing::AssertionFailure()
                           << "\"" << t.text << "\" at (" << t.x << ", " << t.y << "): pixel (" << x << ", " << y
                           << ") is " << int(fb.at(x, y)) << ", expected " << int(ref.at(x, y));
    return ::testing::AssertionSuccess();
}
inline ::testing::AssertionResult shows(const dos::Framebuffer& fb, int x, int y, const std::string& text,
                                        int colour = dos::LIGHTGRAY) {
    return shows(fb, {{x, y, text}}, colour);
}

// A screenshot tarvik-headless wrote, read back.
inline dos::Framebuffer picture(const std::string& png_path) {
    dos::Framebuffer fb;
    PngPicture png;
    std::string error;
    EXPECT_TRUE(read_png(read_file(png_path), png, error)) << png_path << ": " << error;
    for (std::size_t i = 0; i < png.indices.size() && i < fb.pixels.size(); ++i) fb.pixels[i] = png.indices[i];
    return fb;
}

// Nothing but black in the rectangle, corners included.
inline ::testing::AssertionResult blank(const dos::Framebuffer& fb, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (fb.at(x, y) != 0)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(fb.at(x, y));
    return ::testing::AssertionSuccess();
}

inline bool same_dir(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

// What a phase run on its own left behind.
struct Outcome {
    dos::Framebuffer screen;              // as drawn, presented or not
    std::vector<dos::Framebuffer> shots;  // at the SHOT tokens
    std::vector<dos::ScriptHost::Tone> tones;
    std::string console;
    std::optional<int> exit_code;  // set when the phase ended the program
    int rings(int signal) const { return count_signals(tones, signal); }
};

// Runs f on a script host with the keys, graphics started.
template <class F>
Outcome run_phase(const std::string& keys, F f) {
    Outcome out;
    {
        Screen screen(keys);
        try {
            f();
        } catch (const dos::ProgramExit& e) {
            out.exit_code = e.code;
        }
        out.screen = dos::framebuffer();
        out.shots = screen.host().shots();
        out.tones = screen.host().tones();
        out.console = screen.host().console();
    }
    return out;
}

}  // namespace test
