#include "editor/command_loop.h"

#include "animation/animate.h"
#include "data/lap.h"
#include "data/lap_stats.h"
#include "display/graph.h"
#include "display/panel.h"
#include "display/signals.h"
#include "editor/commands.h"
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
    const PanelStats s = panel_stats(ed.current_table(), ed.N);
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
void blank_for_exit_menu(Editor& ed) {
    setfillstyle(SOLID_FILL, BLACK);
    bar(139, 1, 638, 478);
    bar(80, 180, 130, 200);
    clear_value_fields();
    bar(70, 220, 130, 250);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    draw_file_panel(NO_SLOT, ed.type);
    draw_increase_indicator(NOTHING_MARKED);
    draw_animate_indicator(NOTHING_MARKED);
    draw_autostep_indicator(NOTHING_MARKED);
}

// The edit that the repeat mode enters again.
void repeat(Editor& ed) {
    if (ed.repeat.command == RepeatMode::typed_entry) typed_entry(ed, ed.repeat.field);
    else adjust_mode(ed, ed.repeat.field);
}

// A key without a character, by its scan code.
void scan_command(Editor& ed, int scan) {
    switch (scan) {
    case SCAN_ALT_P: adjust_mode(ed, POSITION); break;
    case SCAN_ALT_S: adjust_mode(ed, SPEED); break;
    case SCAN_ALT_C: adjust_mode(ed, CORIOLIS); break;
    case SCAN_HOME: ed.X = 1; break;
    case SCAN_UP:
    case SCAN_DOWN: pan_or_zoom(ed, 0, scan); break;
    case SCAN_PGUP: ed.X += 10; break;
    case SCAN_PGDN: ed.X -= 10; break;
    case SCAN_LEFT: --ed.X; break;
    case SCAN_RIGHT: ++ed.X; break;
    case SCAN_END: show_lap_statistics(ed); break;
    case SCAN_INS: copy_between_files(ed); break;
    case SCAN_DEL: range_fill(ed); break;
    default:
        if (const int slot = slot_of_function_key(scan, ed.type); slot != NO_SLOT) ed.slot = slot;
        else refusal_signal();
    }
}

// One key and its command; true when ESC asks to leave.
bool key_command(Editor& ed) {
    const int key = getch();
    switch (key) {
    case 0: scan_command(ed, getch()); break;
    case KEY_TAB: ed.autostep = ed.autostep == 1 ? -1 : ed.autostep + 1; break;
    case KEY_ENTER:
        ed.X = Animate(ed.current_table(), *ed.m[RACE_SLOT], ed.X, ed.N, ed.MAX, ed.MIN, ed.type);
        break;
    case KEY_ESC: return true;
    case '+':
    case '-': pan_or_zoom(ed, key, 0); break;
    case '[': ed.increase = change_increase(-1, ed.increase); break;
    case ']': ed.increase = change_increase(1, ed.increase); break;
    case 'c': typed_entry(ed, CORIOLIS); break;
    case 'p': typed_entry(ed, POSITION); break;
    case 's': typed_entry(ed, SPEED); break;
    default: refusal_signal();
    }
    return false;
}

}  // namespace

bool pan_or_zoom(Editor& ed, int key, int scan) {
    if (key == 0 && scan == SCAN_UP) {
        if (ed.Y >= 15 * ed.ZOOM) limit_signal();
        else ++ed.Y;
    } else if (key == 0 && scan == SCAN_DOWN) {
        if (ed.Y <= -15 * ed.ZOOM) limit_signal();
        else --ed.Y;
    } else if (key == '+') {
        if (ed.ZOOM >= 8) limit_signal();
        else ++ed.ZOOM;
    } else if (key == '-') {
        if (ed.ZOOM <= 1) {
            limit_signal();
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
    const auto& record = ed.current_table()[ed.X - 1];
    for (const auto& f : value_fields) {
        Gcvt(record[f.field] * FACTOR[f.field], ed.T);
        outtextxy(120, f.top, ed.T);
    }
}

void draw_pass(Editor& ed) {
    draw_graph(ed.current_table(), ed.X, ed.Y, ed.ZOOM, ed.N);
    draw_file_panel(ed.slot, ed.type);
    draw_autostep_indicator(ed.autostep);
    draw_increase_indicator(ed.increase);
    draw_animate_indicator(ANIMATION_STOPPED);
    show_current_values(ed);
}

void command_loop(Editor& ed) {
    for (;;) {
        draw_pass(ed);
        bool leave = false;
        if (ed.repeat.command != RepeatMode::none) repeat(ed);
        else leave = key_command(ed);
        ed.X = lap_record(ed.X, ed.N);  // the cursor keys, AutoStep and the animation run round the lap
        if (leave) {
            blank_for_exit_menu(ed);
            return;
        }
    }
}
