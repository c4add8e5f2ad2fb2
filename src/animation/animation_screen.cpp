#include "animation/animation_screen.h"

#include "display/layout.h"
#include "display/panel.h"
#include "platform/graphics.h"

using namespace dos;

namespace {

using A = AnimationLayout;

// A read-out's value, right-justified at the read-out's right end.
void value(const ScreenRect& readout, double v) {
    char T[32];
    Gcvt(v, T);
    outtextxy(top_right(readout), T);
}

}  // namespace

void draw_sound_label(bool on) {
    setfillstyle(SOLID_FILL, BLACK);
    bar(A::sound_label_clear);
    setcolor(LIGHTGRAY);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    outtextxy(A::sound_label, on ? "Sound:  ON" : "Sound: OFF");
}

void draw_animation_start() {
    setfillstyle(SOLID_FILL, BLACK);
    bar(EditorLayout::graph_area);
    bar(EditorLayout::distance_fields);
    bar(A::value_field_clear(EditorLayout::position_value));
    bar(A::value_field_clear(EditorLayout::speed_value));
    bar(A::value_field_clear(EditorLayout::coriolis_value));
    bar(A::lap_statistics_clear);
    draw_autostep_indicator(NOTHING_MARKED);
    draw_increase_indicator(NOTHING_MARKED);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    setcolor(LIGHTGRAY);
    outtextxy(A::lap_time_label, "Laptime:     [sec]");
    rectangle(around(A::lap_time_bar));
    outtextxy(A::distance_label, "Distance:     [record]");
    rectangle(around(A::distance_bar));
    outtextxy(A::speed_label, "Speed:    [mph]");
    rectangle(around(A::speed_bar));
    outtextxy(A::sound_label, "Sound:  ON");
}

void draw_animation_frame(const AnimationFrame& f) {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    // A backward speed would grow the bar out of its box to the left.
    const int length = f.speed > 0 ? CEIL(f.speed) : 0;
    // A speed of the bar's width or more fills it.
    const bool inside = f.speed < width(A::speed_bar);
    // The distance and lap time bars are cleared here, not before the key
    // test: the screen is shown while the key test paces the frame, and
    // it would show them empty.
    setfillstyle(SOLID_FILL, BLACK);
    bar(A::distance_bar);
    bar(A::lap_time_bar);
    if (inside) bar(rest_part(A::speed_bar, length));
    bar(A::lap_time_readout);
    bar(A::distance_readout);
    bar(A::speed_readout);

    setcolor(WHITE);
    settextjustify(RIGHT_TEXT, TOP_TEXT);
    value(A::speed_readout, CEIL(f.speed));
    value(A::distance_readout, f.i);
    value(A::lap_time_readout, CEIL(f.lap));

    setfillstyle(SOLID_FILL, YELLOW);
    if (inside) bar(filled_part(A::speed_bar, length));
    bar(filled_part(A::distance_bar, CEIL(static_cast<double>(f.i) / f.N * width(A::distance_bar))));
    // A lap that takes no time has nothing to fill the bar with.
    if (f.lap_time > 0) bar(filled_part(A::lap_time_bar, CEIL(width(A::lap_time_bar) / f.lap_time * f.lap)));

    draw_road(f.road, f.m, f.i, f.N, f.type);
}
