#include "animation/animate.h"

#include "animation/animation_screen.h"
#include "animation/lap_pacer.h"
#include "animation/road_view.h"
#include "data/lap.h"
#include "data/lap_stats.h"
#include "display/panel.h"
#include "platform/keyboard.h"

using namespace dos;

namespace {

// The speed of record k in mph; records from N on read as zeros.
float mph(const MTRX& m, int k, int N) {
    if (k < 0 || k >= N || k >= RECORDS) return 0;
    return to_single(m[k][SPEED], SPEED_FACTOR);
}

// How the lap runs: the step along it, fast (no waits, no tone) or at the
// car's pace, and the engine tone on or off.
struct Play {
    int step = 1;  // incr: 1 forward, -1 backward
    bool fast = false;
    bool sound_on = true;
};

// The key the key test found. False for ESC, which ends the animation.
bool take_key(Play& play) {
    switch (getch()) {
        case KEY_ENTER:
            draw_animate_indicator(ANIMATION_FORWARD);
            play.step = 1;
            play.fast = false;
            return true;
        case KEY_ESC:
            draw_animate_indicator(ANIMATION_STOPPED);
            return false;
        case 's':
            play.sound_on = !play.sound_on;
            draw_sound_label(play.sound_on);
            return true;
        case 0:
            switch (getch()) {
                case SCAN_LEFT:
                    draw_animate_indicator(ANIMATION_FAST_BACKWARD);
                    play.step = -1;
                    play.fast = true;
                    break;
                case SCAN_RIGHT:
                    draw_animate_indicator(ANIMATION_FAST_FORWARD);
                    play.step = 1;
                    play.fast = true;
                    break;
                default: break;
            }
            return true;
        default: return true;
    }
}

}  // namespace

int engine_tone(float speed, GameCode type) {
    double a, b, g;
    if (type == GameCode::INDYCAR2) {
        a = 15, b = 7;
        g = speed < 80 ? 80 : speed < 120 ? 120 : speed < 150 ? 150 : speed < 180 ? 180 : speed < 200 ? 200 : 250;
    } else {
        a = 10, b = 4;
        g = speed < 70 ? 70 : speed < 130 ? 130 : speed < 180 ? 180 : 220;
    }
    return static_cast<int>(a * (b + 5 * speed / g));
}

int Animate(const MTRX& m, const MTRX& race, int X, int N, int MAX, int MIN, GameCode type) {
    draw_animation_start();

    const float lap_time = animation_lap_time(m, N);  // lptm
    const RoadGeometry road = road_geometry(race, N, MAX, MIN);

    Play play;
    int i = X;
    float lap = 0;
    for (int a = 0; a <= X - 1; ++a) lap = static_cast<float>(lap + animation_pair_time(m, a, N));
    draw_animate_indicator(ANIMATION_FORWARD);
    LapPacer pacer(type);

    for (;;) {
        if (pacer.key_waiting()) {
            if (!take_key(play)) return i;
            pacer.restart();
        }

        i = lap_index(i + play.step, N);
        const float speed = mph(m, i, N);
        lap = static_cast<float>(lap + play.step * animation_pair_time(m, i, N));
        if (lap > lap_time) lap = 0;
        if (lap < 0) lap = lap_time;

        draw_animation_frame({m, road, N, type, i, speed, lap, lap_time});
        if (!play.fast) pacer.pace_frame(speed, play.sound_on);
    }
}
