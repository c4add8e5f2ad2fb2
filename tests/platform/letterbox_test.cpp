// The picture's place in a window, and the mapping between window pixels
// and picture pixels both ways.
#include <gtest/gtest.h>

#include <vector>

#include "platform/letterbox.h"

namespace {

using dos::Rect;

TEST(Letterbox, LargestWholeScaleCentred) {
    struct Case {
        int w, h;
        Rect want;
    };
    const std::vector<Case> cases = {
        {640, 480, {0, 0, 640, 480}},
        {1280, 960, {0, 0, 1280, 960}},
        {1280, 1024, {0, 32, 1280, 960}},
        {1270, 1000, {315, 260, 640, 480}},   // not quite twice: once
        {1920, 1080, {320, 60, 1280, 960}},
        {3840, 2160, {640, 120, 2560, 1920}},  // four times: the height limits
        {320, 480, {0, 120, 320, 240}},       // smaller than the screen: fitted
        {400, 200, {67, 0, 266, 200}},
    };
    for (const auto& c : cases) {
        const Rect r = dos::letterbox(c.w, c.h);
        const Rect& e = c.want;
        EXPECT_TRUE(r.x == e.x && r.y == e.y && r.w == e.w && r.h == e.h)
            << c.w << "x" << c.h << ": " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

TEST(Letterbox, WindowPixelsShowPicturePixels) {
    struct Case {
        int window_w, window_h;
        int x, y;
        bool inside;
        int picture_x, picture_y;
    };
    const Case cases[] = {
        {1280, 1024, 0, 32, true, 0, 0},        // twice, borders above and below
        {1280, 1024, 1279, 991, true, 639, 479},
        {1280, 1024, 1, 33, true, 0, 0},        // the same picture pixel
        {1280, 1024, 2, 34, true, 1, 1},
        {1280, 1024, 640, 31, false, 0, 0},     // in the top border
        {1280, 1024, 640, 992, false, 0, 0},    // in the bottom border
        {1270, 1000, 314, 500, false, 0, 0},    // once, left border
        {1270, 1000, 315, 260, true, 0, 0},
        {1270, 1000, 954, 739, true, 639, 479},
        {1270, 1000, 955, 739, false, 0, 0},    // right border
        {320, 480, 319, 359, true, 638, 478},   // halved
    };
    for (const Case& c : cases) {
        const auto p = dos::picture_point(dos::letterbox(c.window_w, c.window_h), c.x, c.y);
        ASSERT_EQ(p.has_value(), c.inside) << c.window_w << "x" << c.window_h << " at " << c.x << "," << c.y;
        if (p) {
            EXPECT_TRUE(p->x == c.picture_x && p->y == c.picture_y) << c.x << "," << c.y << " shows " << p->x << "," << p->y;
        }
    }
}

// The window pixels given for a part of the picture are exactly those that
// show a pixel of it, at every scale.
TEST(Letterbox, OutputAreaIsWhatShowsThePart) {
    const Rect part{101, 37, 9, 250};
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{640, 480}, {1920, 1080}, {1270, 1000}, {400, 200}, {3840, 2160}}) {
        const Rect box = dos::letterbox(w, h);
        const Rect area = dos::output_area(box, part);
        for (int y = box.y; y < box.y + box.h; ++y)
            for (int x = box.x; x < box.x + box.w; ++x) {
                const auto p = dos::picture_point(box, x, y);
                const bool shows = p->x >= part.x && p->x < part.x + part.w && p->y >= part.y && p->y < part.y + part.h;
                const bool given = x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
                ASSERT_EQ(shows, given) << w << "x" << h << " at " << x << "," << y;
            }
    }
}

}  // namespace
