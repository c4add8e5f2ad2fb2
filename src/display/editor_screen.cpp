#include "display/editor_screen.h"

#include "data/mtrx.h"
#include "display/panel.h"
#include "display/signals.h"
#include "platform/graphics.h"
#include "platform/speaker.h"

using namespace dos;

namespace {

struct Label {
    int x, y;
    const char* text;
};

// Open boxes of the status panel: no left edge.
void box(int top, int bottom) {
    moveto(3, top);
    lineto(135, top);
    lineto(135, bottom);
    lineto(3, bottom);
}

void labels(const Label* list, int count) {
    for (int i = 0; i < count; ++i) outtextxy(list[i].x, list[i].y, list[i].text);
}

}  // namespace

void draw_editor_screen(GameCode type, const std::string& trackname) {
    // The last loading message stays up while the signal sounds.
    ready_signal();
    dos::sleep(1);

    cleardevice();
    setfillstyle(SOLID_FILL, DARKGRAY);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);

    static const Label dark[] = {
        {8, 10, "Track:"},    {8, 50, "LP-files:"},  {8, 180, "Distance:"}, {8, 190, "Length  :"},
        {8, 220, "Laptime:"}, {8, 230, "Avg.SPD:"},  {8, 240, "Top SPD:"},  {8, 400, "Increase:"},
        {8, 420, "AutoStep:"}, {8, 440, "Animate:"},
    };
    setcolor(DARKGRAY);
    labels(dark, sizeof dark / sizeof dark[0]);

    static const Label position[] = {{8, 270, "POSITION [ft]:"}, {16, 280, "cur.:"}, {16, 290, "new :"}};
    static const Label speed[] = {{8, 310, "SPEED [mph]:"}, {16, 320, "cur.:"}, {16, 330, "new :"}};
    static const Label coriolis[] = {{8, 350, "CORIOLIS FORCE:"}, {16, 360, "cur.:"}, {16, 370, "new :"}};
    setcolor(WHITE);
    labels(position, 3);
    setcolor(YELLOW);
    labels(speed, 3);
    setcolor(CYAN);
    labels(coriolis, 3);

    setcolor(DARKGRAY);
    bar(3, 461, 135, 476);
    moveto(0, 0);
    lineto(639, 0);
    lineto(639, 479);
    lineto(0, 479);
    lineto(0, 0);
    line(138, 3, 138, 476);
    moveto(135, 3);
    lineto(135, 38);
    lineto(3, 38);
    box(41, 168);
    box(171, 208);
    box(211, 258);
    box(261, 388);
    box(391, 458);

    setcolor(BLACK);
    outtextxy(7, 466, "Tarvik");
    // The blanks are transparent: the version lands right of the title.
    outtextxy(5, 466, "          4.0");

    static const char* const codes[] = {"I2", "N1", "N2"};
    setcolor(WHITE);
    if (code_of(type) >= 0 && code_of(type) <= 2) outtextxy(116, 466, codes[code_of(type)]);

    setcolor(LIGHTGRAY);
    outtextxy(16, 20, trackname.c_str());

    draw_file_panel(RACE_SLOT, type);
}
