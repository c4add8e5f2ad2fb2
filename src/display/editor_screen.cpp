/*
 * Paints the editor's fixed screen in one pass: headings, frames, title, game code and track name,
 * then a file panel. Positions come from EditorLayout, while the small helpers draw label lists
 * and open boxes. Colour is shared drawing state that the helpers never set, so each setcolor
 * holds for what follows until the next one.
 */
#include "display/editor_screen.h"

#include "data/mtrx.h"
#include "display/layout.h"
#include "display/panel.h"
#include "display/signals.h"
#include "platform/graphics.h"
#include "platform/speaker.h"

using namespace dos;

namespace {

struct Label {
    ScreenPoint at;
    const char* text;
};

// Open boxes of the status panel: no left edge.
void box(const ScreenRect& r) {
    // Each lineto starts where the last one ended, so the corner order decides which edge stays
    // open.
    moveto({r.left, r.top});
    lineto({r.right, r.top});
    lineto({r.right, r.bottom});
    lineto({r.left, r.bottom});
}

void labels(const Label* list, int count) {
    for (int i = 0; i < count; ++i) outtextxy(list[i].at, list[i].text);
}

// A value field's heading and the labels of its two lines.
void value_field_labels(const ValueFieldLayout& f, const char* heading) {
    const Label list[] = {{f.heading(), heading}, {f.current_label(), "cur.:"}, {f.second_label(), "new :"}};
    // The count must match the entries in list, as labels cannot check it.
    labels(list, 3);
}

}  // namespace

void draw_editor_screen(GameCode type, const std::string& trackname) {
    // The last loading message stays up while the signal sounds.
    ready_signal();
    // Holds the old screen one more second before cleardevice wipes it.
    dos::sleep(1);

    cleardevice();
    setfillstyle(SOLID_FILL, DARKGRAY);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);

    using L = EditorLayout;
    constexpr int X = L::label_x;
    static const Label dark[] = {
        {L::track_label, "Track:"},
        {L::files_label, "LP-files:"},
        {{X, L::distance_reading.y}, "Distance:"},
        {{X, L::length_reading.y}, "Length  :"},
        {L::lap_statistic_label(0), "Laptime:"},
        {L::lap_statistic_label(1), "Avg.SPD:"},
        {L::lap_statistic_label(2), "Top SPD:"},
        {{X, L::increase_indicator.top}, "Increase:"},
        {{X, L::autostep_indicator.top}, "AutoStep:"},
        {{X, L::animate_indicator.top}, "Animate:"},
    };
    setcolor(DARKGRAY);
    labels(dark, sizeof dark / sizeof dark[0]);

    setcolor(WHITE);
    value_field_labels(L::position_value, "POSITION [ft]:");
    setcolor(YELLOW);
    value_field_labels(L::speed_value, "SPEED [mph]:");
    setcolor(CYAN);
    value_field_labels(L::coriolis_value, "CORIOLIS FORCE:");

    setcolor(DARKGRAY);
    // bar fills with the setfillstyle colour set above, not with setcolor's.
    bar(L::name_plate);
    const ScreenRect& b = L::border;
    moveto({b.left, b.top});
    lineto({b.right, b.top});
    lineto({b.right, b.bottom});
    lineto({b.left, b.bottom});
    lineto({b.left, b.top});
    line(L::divider);
    const ScreenRect& t = L::track_box;
    // Two strokes, down the right edge and back along the bottom; top and left stay undrawn.
    moveto({t.right, t.top});
    lineto({t.right, t.bottom});
    lineto({t.left, t.bottom});
    for (const ScreenRect& r : L::panel_boxes) box(r);

    setcolor(BLACK);
    outtextxy(L::program_name, "Tarvik");
    // The blanks are transparent: the version lands right of the title.
    outtextxy(L::program_version, "          4.0");

    static const char* const codes[] = {"I2", "N1", "N2"};
    setcolor(WHITE);
    // The range test keeps the index inside codes: 1 shows "N1", while 3 or -1 shows nothing.
    if (code_of(type) >= 0 && code_of(type) <= 2) outtextxy(L::game_code, codes[code_of(type)]);

    setcolor(LIGHTGRAY);
    outtextxy(L::track_name, trackname.c_str());

    draw_file_panel(RACE_SLOT, type);
}
