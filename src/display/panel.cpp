/*
 * Draws the list of files and the rows of setting marks, and turns a point of the picture back
 * into a file slot. Each drawing function clears its own rectangle and sets fill, font,
 * justification and colour itself, so it does not depend on what was drawn before. The indicators
 * are tables of marks handed to one helper. No setting is kept here: callers pass the present
 * value in, and change_increase hands the new one back.
 */
#include "display/panel.h"

#include "data/mtrx.h"
#include "display/layout.h"
#include "platform/graphics.h"

using namespace dos;

namespace {

struct Mark {
    int x;
    int value;  // the setting that lights it
    char glyph;
};

// Clears the indicator's rectangle and draws each mark, lit when it shows `value`.
void indicator(const ScreenRect& place, const Mark* marks, int count, int value) {
    setfillstyle(SOLID_FILL, BLACK);
    bar(place);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    for (int i = 0; i < count; ++i) {
        const char text[2] = {marks[i].glyph, 0};
        // A value that no mark holds, such as NOTHING_MARKED, leaves the whole row grey.
        setcolor(marks[i].value == value ? WHITE : DARKGRAY);
        outtextxy({marks[i].x, place.top}, text);
    }
}

// Where char is signed, 174 does not fit it, and a bare int in a Mark's braces would be refused as
// narrowing.
constexpr char glyph(int code) { return static_cast<char>(static_cast<unsigned char>(code)); }

}  // namespace

void draw_file_panel(int slot, GameCode type) {
    // Indexed by slot: the empty entry 0 puts F1 at 1, and files_of_game may not exceed 10.
    static const char* const lines[] = {
        "",          "F1  - maxpanic", "F2  - maxrace", "F3  - minpanic", "F4  - minrace", "F5  - pace",
        "F6  - pass1", "F7  - pass2",  "F8  - pit",     "F9  - race",     "F10 - spot1",
    };
    setfillstyle(SOLID_FILL, BLACK);
    bar(EditorLayout::file_panel);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    for (int k = 1; k <= files_of_game(type); ++k) {
        setcolor(k == slot ? LIGHTGRAY : DARKGRAY);
        outtextxy(EditorLayout::file_panel_line(k), lines[k]);
    }
}

int file_panel_slot_at(int x, int y, GameCode type) {
    const ScreenRect& panel = EditorLayout::file_panel;
    if (x < panel.left || x > panel.right || y < panel.top) return NO_SLOT;
    // Line k stands from file_panel_line(k) down to the next line.
    const int slot = (y - EditorLayout::file_panel_line(0).y) / LINE_STEP;
    return slot <= files_of_game(type) ? slot : NO_SLOT;
}

void draw_increase_indicator(int increase) {
    static const Mark marks[] = {{88, 2, 'X'}, {96, 1, 'X'}, {104, 0, 'X'}, {112, -1, 'x'}, {120, -2, 'x'}};
    indicator(EditorLayout::increase_indicator, marks, 5, increase);
}

void draw_autostep_indicator(int autostep) {
    static const Mark marks[] = {{88, -1, glyph(17)}, {104, 0, glyph(7)}, {120, 1, glyph(16)}};
    indicator(EditorLayout::autostep_indicator, marks, 3, autostep);
}

void draw_animate_indicator(int mark) {
    static const Mark marks[] = {{88, ANIMATION_FAST_BACKWARD, glyph(174)},
                                 {98, ANIMATION_STOPPED, glyph(7)},
                                 {109, ANIMATION_FORWARD, glyph(16)},
                                 {120, ANIMATION_FAST_FORWARD, glyph(175)}};
    indicator(EditorLayout::animate_indicator, marks, 4, mark);
}

// From 1, direction -1 gives 2, and once more wraps to -2. The caller must store the result, as
// only the drawing changes here.
int change_increase(int direction, int increase) {
    // Larger settings stand further left: -1 moves the lit mark left.
    if (direction == -1) increase = increase == 2 ? -2 : increase + 1;
    else if (direction == 1) increase = increase == -2 ? 2 : increase - 1;
    draw_increase_indicator(increase);
    return increase;
}
