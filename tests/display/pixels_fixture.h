#pragma once
// Counting pixels in rectangles of the screen or of a screenshot, and the
// message line's text on a screenshot.

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "display/message_line.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "platform/script_host.h"
#include "support/test_support.h"

namespace test {

// Pixels of colour c in the rectangle (x1, y1)-(x2, y2), both corners inclusive.
inline int count_in(const dos::Framebuffer& fb, int x1, int y1, int x2, int y2, int c) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += fb.at(x, y) == c;
    return n;
}
inline int count_in(int x1, int y1, int x2, int y2, int c) {
    return count_in(dos::framebuffer(), x1, y1, x2, y2, c);
}

// The colours present in the rectangle.
inline std::set<int> colours_in(const dos::Framebuffer& fb, int x1, int y1, int x2, int y2) {
    std::set<int> s;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) s.insert(fb.at(x, y));
    return s;
}
inline std::set<int> colours_in(int x1, int y1, int x2, int y2) {
    return colours_in(dos::framebuffer(), x1, y1, x2, y2);
}

// A graphics session like Screen whose host calls `watch` at each pause
// before it passes, so a test sees the screen and the tones at that moment.
class PausedScreen : public dos::ScriptHost {
public:
    std::function<void(std::uint32_t ms)> watch;

    explicit PausedScreen(const std::string& script = "") : ScriptHost(keys(script)) {
        dos::bind_host(this);
        int gd = dos::VGA, gm = dos::VGAHI;
        dos::initgraph(&gd, &gm, "");
    }
    ~PausedScreen() override {
        dos::closegraph();
        dos::bind_host(nullptr);
    }
    void wait_ms(std::uint32_t ms) override {
        if (watch) watch(ms);
        ScriptHost::wait_ms(ms);
    }
};

// The message line of the screen shows exactly this text.
inline ::testing::AssertionResult shows_message(const dos::Framebuffer& fb, const std::string& text) {
    test::Screen screen;
    draw_message_line(text.c_str());
    const dos::Framebuffer ref = dos::framebuffer();
    for (int y = 468; y <= 477; ++y)
        for (int x = 139; x <= 638; ++x)
            if ((fb.at(x, y) == dos::WHITE) != (ref.at(x, y) == dos::WHITE))
                return ::testing::AssertionFailure() << "\"" << text << "\": pixel (" << x << ", " << y << ") differs";
    return ::testing::AssertionSuccess();
}

}  // namespace test
