// Copy between files (Ins): one quantity of a range of the current file into
// any file at any position, through the clipboard. Also the quantity and
// range steps that the range fill shares.

#include "data/mtrx.h"
#include "display/graph.h"
#include "display/number_entry.h"
#include "display/panel.h"
#include "editor/command_loop.h"
#include "editor/commands.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

using namespace dos;

namespace {

// Reads one key: its byte, and for a key without a character its scan code.
int read_key(int& scan) {
    const int key = getch();
    scan = key == 0 ? getch() : -1;
    return key;
}

}  // namespace

void prompt(const char* const lines[4]) {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(LIGHTGRAY);
    for (int k = 0; k < 4 && lines[k]; ++k) outtextxy(150, 435 + 10 * k, lines[k]);
}

int choose_quantity(const char* line1, const char* line2) {
    const char* const lines[4] = {line1, line2, nullptr, nullptr};
    prompt(lines);
    for (;;) {
        int scan;
        switch (read_key(scan)) {
        case 's': return SPEED;
        case 'c': return CORIOLIS;
        case 'p': return POSITION;
        case KEY_ESC: return -1;
        default: Ring(1);
        }
    }
}

bool select_range(Editor& ed, int confirm_scan, const char* const lines[4]) {
    const int XE = ed.X;
    for (;;) {
        Drawing(ed.tomb(), ed.X, ed.Y, ed.ZOOM, ed.N);
        prompt(lines);
        show_current_values(ed);
        // A refused key redraws nothing: read until one is taken.
        for (bool taken = false; !taken;) {
            int scan;
            const int key = read_key(scan);
            taken = true;
            if (key == KEY_ESC) return false;
            if (key == 0 && scan == confirm_scan) return true;
            if (pan_or_zoom(ed, key, scan)) continue;
            if (key != 0) {
                Ring(1);
                taken = false;
                continue;
            }
            switch (scan) {
            case SCAN_LEFT:
                if (ed.X == XE) Ring(2);
                else --ed.X;
                break;
            case SCAN_RIGHT:
                if (ed.X == ed.N) Ring(2);
                else ++ed.X;
                break;
            case SCAN_PGDN:
                if (ed.X - XE >= 11) {
                    ed.X -= 10;
                } else {
                    ed.X = XE;
                    Ring(2);
                }
                break;
            case SCAN_PGUP:
                if (ed.N - ed.X >= 11) {
                    ed.X += 10;
                } else {
                    ed.X = ed.N;
                    Ring(2);
                }
                break;
            default:
                Ring(1);
                taken = false;
            }
        }
        ed.X = onto_lap(ed.X, ed.N);
    }
}

void copy_between_files(Editor& ed) {
    const int f = choose_quantity("Which graph would you", "like to copy ? P/S/C");
    if (f < 0) return;
    const int XE = ed.X;

    static const char* const range_lines[4] = {"Now, select the range", "by moving on the",
                                               "graph, and press INS", "again, when ready."};
    if (!select_range(ed, SCAN_INS, range_lines)) return;

    Drawing(ed.tomb(), ed.X, ed.Y, ed.ZOOM, ed.N);
    static const char* const target_lines[4] = {"Now, select which file", "would you like to",
                                                "update, by pressing", "the key F1...F9."};
    prompt(target_lines);
    int target = 0;
    while (target == 0) {
        int scan;
        const int key = read_key(scan);
        if (key == KEY_ESC) return;
        if (key == 0 && scan >= SCAN_F1 && scan < SCAN_F10) target = scan - SCAN_F1 + 1;
        else if (key == 0 && scan == SCAN_F10 && ed.type == NASCAR2) target = 10;
        else Ring(1);
    }
    Clearlap(target, ed.type);
    MTRX& tomb2 = *ed.m[target];

    const int XV = ed.X;
    for (int r = XE; r <= XV; ++r) ed.clip[r - 1][f] = ed.tomb()[r - 1][f];

    static const char* const position_lines[4] = {"Now, select the position,", "where to copy datas by",
                                                  "moving on the graph, and", "press ENTER, when ready."};
    for (bool chosen = false; !chosen;) {
        // The graphs show the target; the cur. lines keep showing the source.
        Drawing(tomb2, ed.X, ed.Y, ed.ZOOM, ed.N);
        prompt(position_lines);
        show_current_values(ed);
        for (bool taken = false; !taken;) {
            int scan;
            const int key = read_key(scan);
            taken = true;
            if (key == KEY_ESC) {
                Clearlap(ed.slot, ed.type);
                return;
            }
            if (key == KEY_ENTER) {
                chosen = true;
                continue;
            }
            if (pan_or_zoom(ed, key, scan)) continue;
            if (key == 0 && scan == SCAN_LEFT) --ed.X;
            else if (key == 0 && scan == SCAN_RIGHT) ++ed.X;
            else if (key == 0 && scan == SCAN_PGUP) ed.X += 10;
            else if (key == 0 && scan == SCAN_PGDN) ed.X -= 10;
            else {
                Ring(1);
                taken = false;
            }
        }
        ed.X = onto_lap(ed.X, ed.N);
    }

    // Reading from the clipboard keeps a copy within one file right when the
    // ranges overlap.
    const int XPOS = ed.X - XE;
    for (int r = XE; r <= XV; ++r) tomb2[onto_lap(r + XPOS, ed.N) - 1][f] = ed.clip[r - 1][f];
    ed.slot = target;
}
