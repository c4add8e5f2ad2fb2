/*
 * Plays a lap as a loop of frames, one table record to a frame. Static labels and boxes are drawn
 * once; after that each pass takes at most one key, steps the record index, updates the running
 * lap time, repaints the read-outs and bars, draws the road and then waits. The keys only change
 * the direction, the fast flag and the sound flag, which the rest of the pass reads. The wait
 * comes from the car's speed, so slow records stay on screen longer, and ESC is the one way out.
 */
#include "animation/animate.h"

#include <cmath>

#include "animation/road_view.h"
#include "data/lap.h"
#include "data/lap_stats.h"
#include "display/panel.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"

using namespace dos;

namespace {

// The speed of record k in mph; records from N on read as zeros.
float mph(const MTRX& m, int k, int N) {
    if (k < 0 || k >= N || k >= RECORDS) return 0;
    return to_single(m[k][SPEED], SPEED_FACTOR);
}

// ON and OFF are padded to the same ten characters, which at text size 2 span the 160 pixels
// cleared here, so neither text leaves parts of the other behind.
void sound_label(bool on) {
    setfillstyle(SOLID_FILL, BLACK);
    bar(160, 320, 320, 340);
    setcolor(LIGHTGRAY);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    outtextxy(160, 320, on ? "Sound:  ON" : "Sound: OFF");
}

// The caller must have set RIGHT_TEXT, or `right` would not be the right end of the number.
void value(int right, int top, double v) {
    char T[32];
    Gcvt(v, T);
    outtextxy(right, top, T);
}

void start_screen() {
    setfillstyle(SOLID_FILL, BLACK);
    bar(139, 1, 638, 478);
    bar(80, 180, 130, 200);
    bar(60, 280, 130, 300);
    bar(60, 320, 130, 340);
    bar(60, 360, 130, 380);
    bar(80, 220, 130, 250);
    draw_autostep_indicator(NOTHING_MARKED);
    draw_increase_indicator(NOTHING_MARKED);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    setcolor(LIGHTGRAY);
    outtextxy(160, 20, "Laptime:     [sec]");
    rectangle(269, 49, 371, 71);
    outtextxy(160, 120, "Distance:     [record]");
    rectangle(269, 149, 471, 171);
    outtextxy(160, 220, "Speed:    [mph]");
    rectangle(269, 249, 521, 271);
    // Must agree with the starting value of sound_on in Animate, since the label is only redrawn
    // when 's' is pressed.
    outtextxy(160, 320, "Sound:  ON");
}

}  // namespace

int engine_tone(float speed, int type) {
    double a, b, g;
    if (type == INDYCAR2) {
        a = 15, b = 7;
        g = speed < 80 ? 80 : speed < 120 ? 120 : speed < 150 ? 150 : speed < 180 ? 180 : speed < 200 ? 200 : 250;
    } else {
        a = 10, b = 4;
        g = speed < 70 ? 70 : speed < 130 ? 130 : speed < 180 ? 180 : 220;
    }
    // Within a band the ratio speed / g rises towards 1, then a larger g pulls it down. For
    // INDYCAR2, 79 mph gives 15 * (7 + 5 * 79 / 80) = 179 Hz, and 80 mph, now with g = 120, gives
    // 155 Hz. The last band has no upper end, so the pitch goes on climbing there.
    return static_cast<int>(a * (b + 5 * speed / g));
}

int Animate(const MTRX& m, const MTRX& race, int X, int N, int MAX, int MIN, int type) {
    start_screen();

    const float lptm = animation_lap_time(m, N);
    // Worked out once from the race table, not from m, so the road keeps its width during the
    // whole animation.
    const RoadGeometry road = road_geometry(race, N, MAX, MIN);

    bool sound_on = true;
    int incr = 1;
    bool fast = false;
    int i = X;
    float lap = 0;
    for (int a = 0; a <= X - 1; ++a) lap = static_cast<float>(lap + animation_pair_time(m, a, N));
    draw_animate_indicator(ANIMATION_FORWARD);

    // A sounded frame is this many slices of t * 100 ms, a silent one a single wait of t * 900 or
    // t * 700 ms, so both last about equally long. Change the two together, or switching the sound
    // would change the speed of the animation.
    const int tones = type == INDYCAR2 ? 9 : 7;
    const double silent = type == INDYCAR2 ? 900 : 700;

    for (;;) {
        if (kbhit()) {
            switch (getch()) {
                case KEY_ENTER:
                    draw_animate_indicator(ANIMATION_FORWARD);
                    incr = 1;
                    fast = false;
                    break;
                case KEY_ESC:
                    draw_animate_indicator(ANIMATION_STOPPED);
                    return i;
                case 's':
                    sound_on = !sound_on;
                    sound_label(sound_on);
                    break;
                case 0:
                    switch (getch()) {
                        case SCAN_LEFT:
                            draw_animate_indicator(ANIMATION_FAST_BACKWARD);
                            incr = -1;
                            fast = true;
                            break;
                        case SCAN_RIGHT:
                            draw_animate_indicator(ANIMATION_FAST_FORWARD);
                            incr = 1;
                            fast = true;
                            break;
                        default: break;
                    }
                    break;
                default: break;
            }
        }

        // The step comes after the key test, so ESC returns the record still on screen, or X
        // itself when pressed before the first frame.
        i = lap_index(i + incr, N);

        settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
        const float speed = mph(m, i, N);
        lap = static_cast<float>(lap + incr * animation_pair_time(m, i, N));
        // The clock wraps by its own value in both directions, separately from the wrap of the
        // record index.
        if (lap > lptm) lap = 0;
        if (lap < 0) lap = lptm;

        // A backward speed would grow the bar out of its box to the left.
        const int length = speed > 0 ? CEIL(speed) : 0;
        // The distance and lap time bars are cleared here, not before the key
        // test: the screen is shown while the key test paces the frame, and
        // it would show them empty.
        setfillstyle(SOLID_FILL, BLACK);
        bar(270, 150, 470, 170);
        bar(270, 50, 370, 70);
        // One pixel per mph: the box has room for 250. From 250 mph on, both this clearing and the
        // fill below are skipped, and the bar stays as it was.
        if (speed < 250) bar(270 + length, 250, 520, 270);
        bar(290, 20, 368, 40);
        bar(310, 120, 384, 140);
        bar(260, 220, 320, 240);

        // Set again in each frame because sound_label leaves its own colour and left justification
        // behind.
        setcolor(WHITE);
        settextjustify(RIGHT_TEXT, TOP_TEXT);
        value(320, 220, CEIL(speed));
        value(384, 120, i);
        value(368, 20, CEIL(lap));

        setfillstyle(SOLID_FILL, YELLOW);
        if (speed < 250) bar(270, 250, 270 + length, 270);
        // The cast keeps i / N from being an integer division, which would give 0. Record 600 of
        // 1200 fills 100 of the 200 pixels.
        bar(270, 150, 270 + CEIL(static_cast<double>(i) / N * 200), 170);
        // A lap that takes no time has nothing to fill the bar with.
        if (lptm > 0) bar(270, 50, 270 + CEIL(100 / lptm * lap), 70);

        draw_road(road, m, i, N, type);

        // A car standing or rolling backwards covers no distance: no wait, no tone.
        if (!fast && speed > 0) {
            // Seconds needed for 3.25 m at this speed. 100 mph is 44.7 m/s, so t is about 0.073
            // and a silent INDYCAR2 frame waits about 65 ms.
            const double t = 3.25 / (speed * 1.6093 / 3.6);
            if (sound_on) {
                const int freq = engine_tone(speed, type);
                const auto ms = static_cast<unsigned>(CEIL(t * 100));
                for (int k = 0; k < tones; ++k) {
                    sound(freq);
                    delay(ms);
                }
                nosound();
            } else {
                delay(static_cast<unsigned>(CEIL(t * silent)));
            }
        }
    }
}
