#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/animate.h"
#include "data/lap_stats.h"
#include "platform/graphics.h"
#include "platform/program_exit.h"
#include "support/test_support.h"

namespace {

using Tone = dos::ScriptHost::Tone;

// A lap of N records at one raw speed (100000 is 170 mph).
std::unique_ptr<MTRX> lap_of(int N, int speed = 100000) {
    auto m = new_table();
    for (int k = 0; k < N; ++k) (*m)[k][SPEED] = speed;
    return m;
}

struct Outcome {
    int result = -1;
    std::vector<dos::Framebuffer> shots;
    std::vector<Tone> tones;
    std::uint64_t ms = 0;
    dos::Framebuffer screen;
};

// Runs the animation on a script host. In the scripts, "SHOT WAIT 1" takes
// one frame's picture: the shot is taken at the frame's key test, and the
// WAIT keeps that test from finding the next key.
Outcome animate(const MTRX& m, int X, int N, int type, const std::string& keys) {
    Outcome o;
    test::Screen s(keys);
    try {
        o.result = Animate(m, *new_table(), X, N, 0, 0, game_of_code(type));
    } catch (const dos::ProgramExit& e) {
        ADD_FAILURE() << "the animation asked for more keys than \"" << keys << "\" (exit " << e.code << ")";
    }
    o.shots = s.host().shots();
    o.tones = s.host().tones();
    o.ms = s.host().now_ms();
    o.screen = dos::framebuffer();
    return o;
}

// Length of a yellow bar on row y from x 270 (0: only its first column), -1 when none is drawn.
int bar_length(const dos::Framebuffer& f, int y, int right) {
    for (int x = right; x >= 270; --x)
        if (f.at(x, y) == 14) return x - 270;
    return -1;
}
int distance_bar(const dos::Framebuffer& f) { return bar_length(f, 160, 470); }
int lap_bar(const dos::Framebuffer& f) { return bar_length(f, 60, 370); }
int speed_bar(const dos::Framebuffer& f) { return bar_length(f, 260, 520); }

// "Sound: OFF" has an 'O' where "Sound:  ON" has its second blank.
bool sound_label_off(const dos::Framebuffer& f) {
    int lit = 0;
    for (int y = 320; y < 336; ++y)
        for (int x = 272; x < 288; ++x) lit += f.at(x, y) == 7;
    return lit > 0;
}

struct IndexCase {
    const char* name;
    int N, X;
    const char* keys;
    std::vector<int> shown;  // distance bar of each shot: the index when N is 200
    int result;
};

TEST(Animate, StepsRoundTheLapBothWaysAndReturnsTheLastIndex) {
    const IndexCase cases[] = {
        {"cursor on N", 200, 200, "WAIT 1 SHOT ESC", {1}, 1},
        {"cursor on N - 1", 200, 199, "WAIT 1 SHOT ESC", {0}, 0},
        {"play over the end", 200, 198, "WAIT 1 SHOT WAIT 1 SHOT WAIT 1 SHOT ESC", {199, 0, 1}, 1},
        {"fast forward", 200, 198, "RIGHT SHOT WAIT 1 SHOT WAIT 1 SHOT ESC", {199, 0, 1}, 1},
        {"fast backward", 200, 2, "LEFT SHOT WAIT 1 SHOT WAIT 1 SHOT WAIT 1 SHOT ESC", {1, 0, 199, 198}, 198},
        {"back to play", 200, 50, "LEFT SHOT WAIT 1 SHOT WAIT 1 ENTER SHOT ESC", {49, 48, 48}, 48},
        {"other keys ignored", 200, 50, "x SHOT WAIT 1 HOME SHOT ESC", {51, 53}, 53},
        {"ESC at once", 200, 57, "ESC", {}, 57},
        {"ESC at once on N", 200, 200, "ESC", {}, 200},
        {"full table, cursor on N", RECORDS, RECORDS, "WAIT 1 ESC", {}, 1},
        {"full table, cursor on N - 1", RECORDS, RECORDS - 1, "WAIT 1 ESC", {}, 0},
        {"full table, last record", RECORDS, RECORDS - 2, "WAIT 1 ESC", {}, RECORDS - 1},
    };
    for (const auto& c : cases) {
        auto m = lap_of(c.N);
        const Outcome o = animate(*m, c.X, c.N, 0, c.keys);
        EXPECT_EQ(o.result, c.result) << c.name;
        std::vector<int> shown;
        for (const auto& f : o.shots) shown.push_back(distance_bar(f));
        EXPECT_EQ(shown, c.shown) << c.name;
    }
}

// The pixels of a region as white or not.
std::vector<bool> whites(const dos::Framebuffer& f, int left, int top, int right, int bottom) {
    std::vector<bool> v;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) v.push_back(f.at(x, y) == 15);
    return v;
}

TEST(Animate, ReadOutsRightAlignedBeforeTheirUnits) {
    struct {
        int X;
        const char *lap, *distance;
    } cases[] = {
        {10, "0", "11"},     // 11 pairs of 0.04375 s
        {150, "7", "151"},   // 151 pairs
    };
    auto m = lap_of(200);
    for (const auto& c : cases) {
        const Outcome o = animate(*m, c.X, 200, 0, "WAIT 1 SHOT ESC");
        ASSERT_EQ(o.shots.size(), 1u);
        dos::Framebuffer expected;
        {
            test::Screen reference;
            dos::settextstyle(dos::DEFAULT_FONT, dos::HORIZ_DIR, 2);
            dos::settextjustify(dos::RIGHT_TEXT, dos::TOP_TEXT);
            dos::setcolor(dos::WHITE);
            dos::outtextxy(368, 20, c.lap);
            dos::outtextxy(384, 120, c.distance);
            dos::outtextxy(320, 220, "170");
            expected = dos::framebuffer();
        }
        for (auto [l, t, r, b] : {std::array{288, 20, 368, 40}, std::array{304, 120, 384, 140},
                                  std::array{256, 220, 320, 240}})
            EXPECT_EQ(whites(o.shots[0], l, t, r, b), whites(expected, l, t, r, b)) << "from " << c.X << " at " << l;
    }
}

TEST(Animate, StartScreenLabelsBoxesAndClearedPanelFields) {
    struct Label {
        int x, y;
        const char* text;
    };
    const Label labels[] = {{160, 20, "Laptime:     [sec]"},
                            {160, 120, "Distance:     [record]"},
                            {160, 220, "Speed:    [mph]"},
                            {160, 320, "Sound:  ON"}};
    dos::Framebuffer expected;
    {
        test::Screen reference;
        dos::settextstyle(dos::DEFAULT_FONT, dos::HORIZ_DIR, 2);
        dos::setcolor(dos::LIGHTGRAY);
        for (const Label& l : labels) dos::outtextxy(l.x, l.y, l.text);
        expected = dos::framebuffer();
    }

    dos::Framebuffer f;
    {
        test::Screen s("ESC");
        // Whatever the editor showed: every cleared field must turn black.
        dos::setfillstyle(dos::SOLID_FILL, dos::WHITE);
        dos::bar(0, 0, 639, 479);
        auto m = lap_of(200);
        EXPECT_EQ(Animate(*m, *new_table(), 10, 200, 0, 0, GameCode::INDYCAR2), 10);
        f = dos::framebuffer();
    }

    // The labels, left and top justified at size 2, with nothing else around them.
    for (const Label& l : labels)
        for (int y = l.y - 4; y < l.y + 20; ++y)
            for (int x = 150; x < 560; ++x)
                ASSERT_EQ(f.at(x, y), expected.at(x, y)) << l.text << " at " << x << "," << y;

    // The boxes: light grey outlines, empty inside.
    for (auto [l, t, r, b] : {std::array{269, 49, 371, 71}, std::array{269, 149, 471, 171}, std::array{269, 249, 521, 271}}) {
        for (auto [x, y] : {std::pair{l, t}, {r, t}, {l, b}, {r, b}, {(l + r) / 2, t}, {l, (t + b) / 2}})
            EXPECT_EQ(f.at(x, y), 7) << "box " << l << "," << t << " at " << x << "," << y;
        EXPECT_EQ(f.at(l + 1, t + 1), 0);
        EXPECT_EQ(f.at(r - 1, b - 1), 0);
        EXPECT_EQ(f.at(r + 1, b + 1), 0);
    }

    // The graph area and the panel's value fields are cleared, and only they.
    for (auto [l, t, r, b] : {std::array{139, 1, 638, 478}, std::array{80, 180, 130, 200}, std::array{60, 280, 130, 300},
                              std::array{60, 320, 130, 340}, std::array{60, 360, 130, 380}, std::array{80, 220, 130, 250}}) {
        for (auto [x, y] : {std::pair{l, t}, {r, t}, {l, b}, {r, b}})
            EXPECT_EQ(f.at(x, y), 0) << "field " << l << "," << t << " at " << x << "," << y;
        EXPECT_EQ(f.at(l - 1, t), 15) << "field " << l << "," << t;
        EXPECT_EQ(f.at(l, t - 1), 15) << "field " << l << "," << t;
    }
    EXPECT_EQ(f.at(639, 479), 15);
}

TEST(Animate, EscapeAtOnceDrawsNoFrame) {
    auto m = lap_of(200);
    const Outcome o = animate(*m, 57, 200, 1, "ESC");
    EXPECT_EQ(o.result, 57);
    EXPECT_EQ(distance_bar(o.screen), -1);
    EXPECT_EQ(o.screen.at(390, 430), 0);  // no road, no car
    EXPECT_EQ(o.screen.at(269, 160), 7);  // the boxes are up
    EXPECT_TRUE(o.tones.empty());
}

TEST(Animate, RunningLapTimeWrapsBothWays) {
    // 199 equal pairs: each is about half a percent of the bar.
    auto m = lap_of(200);
    struct {
        const char* name;
        int X;
        const char* keys;
        std::vector<int> bars;
    } cases[] = {
        // At index 0 the lap is complete; the next pair starts it again.
        {"forward", 198, "WAIT 1 SHOT WAIT 1 SHOT WAIT 1 SHOT WAIT 1 SHOT ESC", {99, 100, 0, 1}},
        // The pair after the last record adds nothing; below 0 it is full.
        {"backward", 1, "LEFT SHOT WAIT 1 SHOT WAIT 1 SHOT WAIT 1 SHOT ESC", {0, 0, 100, 99}},
    };
    for (const auto& c : cases) {
        const Outcome o = animate(*m, c.X, 200, 0, c.keys);
        std::vector<int> bars;
        for (const auto& f : o.shots) bars.push_back(lap_bar(f));
        EXPECT_EQ(bars, c.bars) << c.name;
    }
}

TEST(Animate, SpeedBarLeftAloneAtTwoHundredFiftyAndMore) {
    auto m = lap_of(200);
    const int speeds[] = {117647, 176471, 58824, 147059, 147058};  // 200, 300, 100, 250.0003, 249.9986 mph
    for (int k = 0; k < 5; ++k) (*m)[1 + k][SPEED] = speeds[k];
    struct {
        int X;
        std::vector<int> bars;
    } cases[] = {
        {0, {200, 200, 100, 100, 250}},
        {1, {-1, 100}},  // nothing drawn yet
    };
    for (const auto& c : cases) {
        std::string keys = "WAIT 1";
        for (std::size_t k = 0; k < c.bars.size(); ++k) keys += " SHOT WAIT 1";
        const Outcome o = animate(*m, c.X, 200, 0, keys + " ESC");
        std::vector<int> bars;
        for (const auto& f : o.shots) bars.push_back(speed_bar(f));
        EXPECT_EQ(bars, c.bars) << "from " << c.X;
    }
}

TEST(Animate, EngineToneAndWaitsOfAFrameAtOneHundredSeventyMph) {
    struct {
        int type, hz, count, silent_ms;
    } cases[] = {{0, 175, 9, 38}, {1, 87, 7, 30}, {2, 87, 7, 30}};
    auto m = lap_of(200);
    for (const auto& c : cases) {
        // One frame with sound: count tones of 4 ms, then silence.
        const Outcome on = animate(*m, 10, 200, c.type, "WAIT 1 ESC");
        std::vector<Tone> expected;
        for (int k = 0; k < c.count; ++k) expected.push_back({static_cast<std::uint64_t>(4 * k), c.hz});
        expected.push_back({static_cast<std::uint64_t>(4 * c.count), 0});
        ASSERT_EQ(on.tones.size(), expected.size()) << "type " << c.type;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(on.tones[k].ms, expected[k].ms) << "type " << c.type << " tone " << k;
            EXPECT_EQ(on.tones[k].hz, expected[k].hz) << "type " << c.type << " tone " << k;
        }
        // Sound switched off: two frames of one wait each, and no tone.
        const Outcome off = animate(*m, 10, 200, c.type, "s WAIT 1 ESC");
        EXPECT_TRUE(off.tones.empty()) << "type " << c.type;
        EXPECT_EQ(off.ms, static_cast<std::uint64_t>(2 * c.silent_ms)) << "type " << c.type;
        EXPECT_TRUE(sound_label_off(off.screen));
    }
}

TEST(Animate, ToneTableBands) {
    struct {
        float speed;
        int type, hz;
    } cases[] = {
        {0, 0, 105},     {79.9f, 0, 179}, {80, 0, 155},  {120, 0, 165}, {149.9f, 0, 179},
        {199.9f, 0, 179}, {200, 0, 165},  {250, 0, 180}, {0, 1, 40},    {69.9f, 1, 89},
        {70, 1, 66},     {180, 2, 80},    {220, 2, 90},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine_tone(c.speed, game_of_code(c.type)), c.hz) << c.speed << " mph, type " << c.type;
}

TEST(Animate, SoundSwitchTogglesLabelInFastModeToneOnlyInPlay) {
    auto m = lap_of(200);
    // Fast forward: off, on again, then play for one frame.
    const Outcome o = animate(*m, 10, 200, 0, "RIGHT s SHOT WAIT 1 s SHOT WAIT 1 ENTER ESC");
    ASSERT_EQ(o.shots.size(), 2u);
    EXPECT_TRUE(sound_label_off(o.shots[0]));
    EXPECT_FALSE(sound_label_off(o.shots[1]));
    EXPECT_EQ(o.tones.size(), 10u);  // nine tones and the silence of the one frame in play

    // Switched off in fast mode, it stays off in play.
    const Outcome silent = animate(*m, 10, 200, 0, "RIGHT s WAIT 1 ENTER ESC");
    EXPECT_TRUE(silent.tones.empty());

    // Upper case is no switch: both frames sound.
    const Outcome upper = animate(*m, 10, 200, 0, "S WAIT 1 ESC");
    EXPECT_EQ(upper.tones.size(), 20u);
    EXPECT_FALSE(sound_label_off(upper.screen));
}

TEST(Animate, StandingOrBackwardCarWaitsNothingAndIsSilent) {
    auto m = lap_of(200);
    (*m)[5][SPEED] = 0;
    (*m)[6][SPEED] = -5000;
    const Outcome o = animate(*m, 4, 200, 0, "WAIT 1 SHOT WAIT 1 SHOT ESC");
    EXPECT_EQ(o.result, 6);
    EXPECT_TRUE(o.tones.empty());
    EXPECT_EQ(o.ms, 20u);  // only the pace of the key tests
    ASSERT_EQ(o.shots.size(), 2u);
    EXPECT_EQ(speed_bar(o.shots[1]), 0);
    EXPECT_EQ(o.shots[1].at(269, 260), 7);  // the bar stays inside its box
    EXPECT_EQ(o.shots[1].at(265, 260), 0);
}

TEST(Animate, LapWithoutTimeLeavesTheLapBarEmpty) {
    auto still = lap_of(200, 0);
    auto cancelling = lap_of(200);
    for (int k = 1; k < 200; k += 2) (*cancelling)[k][SPEED] = -100000;
    auto backward = lap_of(200, -100000);  // a lap of negative time
    for (const MTRX* m : {still.get(), cancelling.get(), backward.get()}) {
        const Outcome o = animate(*m, 10, 200, 1, "WAIT 1 SHOT WAIT 1 SHOT ESC");
        ASSERT_EQ(o.shots.size(), 2u);
        for (const auto& f : o.shots) EXPECT_EQ(lap_bar(f), -1);
        EXPECT_EQ(distance_bar(o.shots[1]), 12);
    }
}

TEST(Animate, PairTimeAtTheMeanSpeed) {
    auto m = lap_of(10);
    (*m)[3][SPEED] = 0;
    EXPECT_NEAR(animation_pair_time(*m, 0, 10), 0.0437530, 1e-6);
    EXPECT_EQ(animation_pair_time(*m, 2, 10), 0);  // a standing record
    EXPECT_EQ(animation_pair_time(*m, 9, 10), 0);  // past the last record
    auto full = lap_of(RECORDS);
    EXPECT_EQ(animation_pair_time(*full, RECORDS - 1, RECORDS), 0);
}

}  // namespace
