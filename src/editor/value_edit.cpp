// Typed entry (p, s, c) and adjust mode (Alt-P, Alt-S, Alt-C) of one value
// of the record under the cursor.

#include <cmath>
#include <cstdlib>

#include "data/mtrx.h"
#include "display/graph.h"
#include "display/number_entry.h"
#include "display/panel.h"
#include "editor/commands.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

using namespace dos;

namespace {

// Top of the new line of the quantity's value field.
int new_line_y(int field) {
    switch (field) {
    case POSITION: return 290;
    case SPEED: return 330;
    default: return 370;
    }
}

// The repeat mode that re-enters the typed entry of the quantity; the
// adjust mode's is three more.
int typed_step(int field) {
    switch (field) {
    case POSITION: return 1;
    case SPEED: return 2;
    default: return 3;
    }
}

void underline(int y) { line(64, y + 9, 128, y + 9); }

}  // namespace

void typed_entry(Editor& ed, int field) {
    const int y = new_line_y(field);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(LIGHTGRAY);
    underline(y);

    int i = 0, dot = 0, code = GN_IGNORED;
    if (ed.autostep != 0) ed.step = typed_step(field);
    do {
        code = Getnumber(ed.T, i, dot);
        if (code == GN_IGNORED) continue;
        if (ed.T[i] == '.') dot = 1;
        if (code == GN_BACKSPACE) {
            setfillstyle(SOLID_FILL, BLACK);
            bar(56 + 8 * i, y, 64 + 8 * i, y + 8);
            if (i > 0 && ed.T[i - 1] == '.') dot = 0;
            if (i > 0) --i;
        }
        if (code == GN_ACCEPTED) {
            const char ch[2] = {ed.T[i], 0};
            setcolor(LIGHTGRAY);
            outtextxy(64 + 8 * i, y, ch);
            ++i;
        }
        // The letters have a meaning only in the range fill: the next key
        // overwrites them, so they are neither shown nor counted here.
    } while (code != GN_ESC && code != GN_ENTER && i < 9);

    if (code == GN_ESC) ed.step = 0;
    if (code != GN_ENTER) return;

    // Getnumber has terminated the text; strtod reads as far as it forms a
    // number, so an empty entry, "-" or "." alone store 0.
    const double v = std::strtod(ed.T, nullptr);
    ed.tomb()[ed.X - 1][field] = CEIL(v / FACTOR[field]);
    ed.X += ed.autostep;
}

void adjust_mode(Editor& ed, int field) {
    const int y = new_line_y(field);
    const double factor = FACTOR[field];
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(LIGHTGRAY);
    std::int32_t& raw = ed.tomb()[ed.X - 1][field];
    const double start = raw * factor;  // what ESC puts back
    int e = ed.increase;                // the working exponent
    if (ed.autostep != 0) ed.step = typed_step(field) + 3;

    for (;;) {
        Drawing(ed.tomb(), ed.X, ed.Y, ed.ZOOM, ed.N);
        setfillstyle(SOLID_FILL, BLACK);
        bar(60, y, 130, y + 10);
        settextjustify(LEFT_TEXT, TOP_TEXT);
        setcolor(LIGHTGRAY);
        ed.increase = e;
        const double v = raw * factor;
        Gcvt(v, ed.T);
        outtextxy(64, y, ed.T);
        underline(y);

        const int key = getch();
        if (key == KEY_ENTER) {
            raw = CEIL(v / factor);
            ed.X += ed.autostep;
            return;
        }
        if (key == KEY_ESC) {
            raw = CEIL(start / factor);
            ed.step = 0;
            return;
        }
        if (key != 0) {
            Ring(1);
            continue;
        }
        switch (getch()) {
        case SCAN_UP: raw = CEIL((v + std::pow(10.0, e)) / factor); break;
        case SCAN_DOWN: raw = CEIL((v - std::pow(10.0, e)) / factor); break;
        case SCAN_LEFT: e = Increment(-1, ed.increase); break;
        case SCAN_RIGHT: e = Increment(1, ed.increase); break;
        default: Ring(1); break;
        }
    }
}
