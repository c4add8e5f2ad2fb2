#include "editor/command_loop.h"

#include "animation/animate.h"
#include "data/lap_stats.h"
#include "display/graph.h"
#include "display/number_entry.h"
#include "display/panel.h"
#include "editor/commands.h"
#include "flow/run_state.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

using namespace dos;

namespace {

// The cur. and new lines of one quantity share a cleared rectangle.
struct ValueField {
    int field;
    int top;
};
constexpr ValueField value_fields[3] = {{POSITION, 280}, {SPEED, 320}, {CORIOLIS, 360}};

void clear_value_fields() {
    setfillstyle(SOLID_FILL, BLACK);
    for (const auto& f : value_fields) bar(55, f.top, 130, f.top + 20);
}

void show_lap_statistics(Editor& ed) {
    const PanelStats s = panel_stats(ed.tomb(), ed.N);
    setfillstyle(SOLID_FILL, BLACK);
    bar(70, 220, 130, 250);
    setcolor(LIGHTGRAY);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(RIGHT_TEXT, TOP_TEXT);
    const double values[3] = {s.lap, s.average, s.top};
    for (int i = 0; i < 3; ++i) {
        Gcvt(values[i], ed.T);
        outtextxy(130, 220 + 10 * i, ed.T);
    }
}

// Blanks the editor before the exit menu: nothing marked, nothing shown.
void exit_sequence(Editor& ed) {
    setfillstyle(SOLID_FILL, BLACK);
    bar(139, 1, 638, 478);
    bar(80, 180, 130, 200);
    clear_value_fields();
    bar(70, 220, 130, 250);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    Clearlap(0, ed.type);
    Increase(5);
    Animkey(5);
    Step(2);
}

// The edit that the repeat mode re-enters.
void repeat(Editor& ed) {
    static constexpr int fields[3] = {POSITION, SPEED, CORIOLIS};
    if (ed.step <= 3) typed_entry(ed, fields[ed.step - 1]);
    else adjust_mode(ed, fields[ed.step - 4]);
}

// A key without a character, by its scan code.
void scan_command(Editor& ed, int scan) {
    switch (scan) {
    case SCAN_ALT_P: adjust_mode(ed, POSITION); break;
    case SCAN_ALT_S: adjust_mode(ed, SPEED); break;
    case SCAN_ALT_C: adjust_mode(ed, CORIOLIS); break;
    case SCAN_F10:
        if (ed.type == NASCAR2) ed.slot = 10;
        else Ring(1);
        break;
    case SCAN_HOME: ed.X = 1; break;
    case SCAN_UP:
    case SCAN_DOWN: pan_or_zoom(ed, 0, scan); break;
    case SCAN_PGUP: ed.X = ed.X == ed.N ? 10 : ed.X + 10; break;
    case SCAN_PGDN: ed.X = ed.X == 10 ? ed.N : ed.X - 10; break;
    case SCAN_LEFT: ed.X = ed.X == 1 ? ed.N : ed.X - 1; break;
    case SCAN_RIGHT: ed.X = ed.X == ed.N ? 1 : ed.X + 1; break;
    case SCAN_END: show_lap_statistics(ed); break;
    case SCAN_INS: copy_between_files(ed); break;
    case SCAN_DEL: range_fill(ed); break;
    default:
        if (scan >= SCAN_F1 && scan < SCAN_F10) ed.slot = scan - SCAN_F1 + 1;
        else Ring(1);
    }
}

// One key and its command; true when the exit menu answered leave.
bool key_command(Editor& ed) {
    const int key = getch();
    switch (key) {
    case 0: scan_command(ed, getch()); break;
    case KEY_TAB: ed.autostep = ed.autostep == 1 ? -1 : ed.autostep + 1; break;
    case KEY_ENTER: ed.X = Animate(ed.tomb(), *ed.m[9], ed.X, ed.N, ed.MAX, ed.MIN, ed.type); break;
    case KEY_ESC:
        exit_sequence(ed);
        return Leaving(ed.type, ed.N, ed.m);
    case '+':
    case '-': pan_or_zoom(ed, key, 0); break;
    case '[': ed.increase = Increment(-1, ed.increase); break;
    case ']': ed.increase = Increment(1, ed.increase); break;
    case 'c': typed_entry(ed, CORIOLIS); break;
    case 'p': typed_entry(ed, POSITION); break;
    case 's': typed_entry(ed, SPEED); break;
    default: Ring(1);
    }
    return false;
}

}  // namespace

bool pan_or_zoom(Editor& ed, int key, int scan) {
    if (key == 0 && scan == SCAN_UP) {
        if (ed.Y >= 15 * ed.ZOOM) Ring(2);
        else ++ed.Y;
    } else if (key == 0 && scan == SCAN_DOWN) {
        if (ed.Y <= -15 * ed.ZOOM) Ring(2);
        else --ed.Y;
    } else if (key == '+') {
        if (ed.ZOOM >= 8) Ring(2);
        else ++ed.ZOOM;
    } else if (key == '-') {
        if (ed.ZOOM <= 1) {
            Ring(2);
        } else {
            --ed.ZOOM;
            // Keep the pan within the limit of the new scale, so that Up
            // and Down stay bounded.
            const int limit = 15 * ed.ZOOM;
            if (ed.Y > limit) ed.Y = limit;
            if (ed.Y < -limit) ed.Y = -limit;
        }
    } else {
        return false;
    }
    return true;
}

void show_current_values(Editor& ed) {
    clear_value_fields();
    setcolor(LIGHTGRAY);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(RIGHT_TEXT, TOP_TEXT);
    if (ed.X < 1 || ed.X > RECORDS) return;
    const auto& record = ed.tomb()[ed.X - 1];
    for (const auto& f : value_fields) {
        Gcvt(record[f.field] * FACTOR[f.field], ed.T);
        outtextxy(120, f.top, ed.T);
    }
}

void draw_pass(Editor& ed) {
    Drawing(ed.tomb(), ed.X, ed.Y, ed.ZOOM, ed.N);
    Clearlap(ed.slot, ed.type);
    Step(ed.autostep);
    Increase(ed.increase);
    Animkey(0);
    show_current_values(ed);
}

void command_loop(Editor& ed) {
    for (;;) {
        draw_pass(ed);
        bool leave = false;
        if (ed.step >= 1 && ed.step <= 6) repeat(ed);
        else leave = key_command(ed);
        ed.X = onto_lap(ed.X, ed.N);
        if (leave) return;
    }
}
