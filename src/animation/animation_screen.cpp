#include "animation/animation_screen.h"

#include "display/panel.h"
#include "platform/graphics.h"

using namespace dos;

namespace {

void value(int right, int top, double v) {
    char T[32];
    Gcvt(v, T);
    outtextxy(right, top, T);
}

}  // namespace

void draw_sound_label(bool on) {
    setfillstyle(SOLID_FILL, BLACK);
    bar(160, 320, 320, 340);
    setcolor(LIGHTGRAY);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    outtextxy(160, 320, on ? "Sound:  ON" : "Sound: OFF");
}

void draw_animation_start() {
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
    outtextxy(160, 320, "Sound:  ON");
}

void draw_animation_frame(const AnimationFrame& f) {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    // A backward speed would grow the bar out of its box to the left.
    const int length = f.speed > 0 ? CEIL(f.speed) : 0;
    // The distance and lap time bars are cleared here, not before the key
    // test: the screen is shown while the key test paces the frame, and
    // it would show them empty.
    setfillstyle(SOLID_FILL, BLACK);
    bar(270, 150, 470, 170);
    bar(270, 50, 370, 70);
    if (f.speed < 250) bar(270 + length, 250, 520, 270);
    bar(290, 20, 368, 40);
    bar(310, 120, 384, 140);
    bar(260, 220, 320, 240);

    setcolor(WHITE);
    settextjustify(RIGHT_TEXT, TOP_TEXT);
    value(320, 220, CEIL(f.speed));
    value(384, 120, f.i);
    value(368, 20, CEIL(f.lap));

    setfillstyle(SOLID_FILL, YELLOW);
    if (f.speed < 250) bar(270, 250, 270 + length, 270);
    bar(270, 150, 270 + CEIL(static_cast<double>(f.i) / f.N * 200), 170);
    // A lap that takes no time has nothing to fill the bar with.
    if (f.lap_time > 0) bar(270, 50, 270 + CEIL(100 / f.lap_time * f.lap), 70);

    draw_road(f.road, f.m, f.i, f.N, f.type);
}
