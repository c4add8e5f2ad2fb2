// Copy between files (Ins): one quantity of a range of the current file into
// any file at any position, through the clipboard. Also the quantity and
// range steps that the range fill shares.

#include <cstdint>
#include <vector>

#include "data/lap.h"
#include "data/mtrx.h"
#include "display/layout.h"
#include "display/panel.h"
#include "display/signals.h"
#include "editor/commands.h"
#include "editor/view.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

using namespace dos;

// A key without a character arrives in two reads, 0 and then its scan code. The second read has to
// happen here, or the code would turn up as the next key. The -1 for other keys keeps a scan left
// from an earlier key from being matched.
int read_key(int& scan) {
    const int key = getch();
    scan = key == 0 ? getch() : -1;
    return key;
}

// Counts from F1, so F3 gives slot 3. F10 gives 10 only where files_of_game reaches ten; a scan
// outside the row, such as read_key's -1, gives NO_SLOT.
int slot_of_function_key(int scan, GameCode type) {
    if (scan >= SCAN_F1 && scan <= SCAN_F10 && scan - SCAN_F1 + 1 <= files_of_game(type)) return scan - SCAN_F1 + 1;
    return NO_SLOT;
}

void prompt(const char* const lines[4]) {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(LIGHTGRAY);
    for (int k = 0; k < 4 && lines[k]; ++k) outtextxy(EditorLayout::prompt_line(k), lines[k]);
}

// The result serves the callers as the column index into a record, and they test for a negative
// one to give up. With speed_only, c and p fall through to the refusal and the loop reads on.
int choose_quantity(const char* line1, const char* line2, bool speed_only) {
    const char* const lines[4] = {line1, line2, nullptr, nullptr};
    prompt(lines);
    for (;;) {
        int scan;
        const int key = read_key(scan);
        if (key == 's') return SPEED;
        if (key == KEY_ESC) return -1;
        if (key == 'c' && !speed_only) return CORIOLIS;
        if (key == 'p' && !speed_only) return POSITION;
        refusal_signal();
    }
}

// The outer loop redraws and the inner one reads keys; `continue` with taken still true leaves the
// inner loop and so leads to a redraw. On ESC the cursor stays where the keys moved it.
bool select_range(Editor& ed, int confirm_scan, const char* const lines[4]) {
    const int XE = ed.cursor;
    for (;;) {
        draw_editor_graph(ed, ed.current_table());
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
                refusal_signal();
                taken = false;
                continue;
            }
            switch (scan) {
            case SCAN_LEFT:
                // The cursor never goes below XE here, so a confirmed range holds at least one
                // record.
                if (ed.cursor == XE) limit_signal();
                else --ed.cursor;
                break;
            case SCAN_RIGHT:
                if (ed.cursor == ed.N) limit_signal();
                else ++ed.cursor;
                break;
            case SCAN_PGDN:
                // Ten back must land above XE to count as a full step. With XE 5, record 16 goes
                // to 6, while 15 goes to 5 with the limit signal.
                if (ed.cursor - XE >= 11) {
                    ed.cursor -= 10;
                } else {
                    ed.cursor = XE;
                    limit_signal();
                }
                break;
            case SCAN_PGUP:
                if (ed.N - ed.cursor >= 11) {
                    ed.cursor += 10;
                } else {
                    ed.cursor = ed.N;
                    limit_signal();
                }
                break;
            default:
                refusal_signal();
                taken = false;
            }
        }
        ed.cursor = lap_record(ed.cursor, ed.N);
    }
}

// Runs quantity, range, target and position in turn; ESC at any of them returns before a table is
// written. ed.slot stays on the source until the end, because current_table() must go on giving
// the source's records.
void copy_between_files(Editor& ed) {
    const int f = choose_quantity("Which graph would you", "like to copy ? P/S/C");
    if (f < 0) return;
    const int XE = ed.cursor;

    static const char* const range_lines[4] = {"Now, select the range", "by moving on the",
                                               "graph, and press INS", "again, when ready."};
    if (!select_range(ed, SCAN_INS, range_lines)) return;

    draw_editor_graph(ed, ed.current_table());
    static const char* const target_lines[4] = {"Now, select which file", "would you like to",
                                                "update, by pressing", "the key F1...F9."};
    prompt(target_lines);
    int target = NO_SLOT;
    while (target == NO_SLOT) {
        int scan;
        const int key = read_key(scan);
        if (key == KEY_ESC) return;
        if (key == 0) target = slot_of_function_key(scan, ed.game);
        if (target == NO_SLOT) refusal_signal();
    }
    // The panel already shows the target although ed.slot does not, which is why ESC in the
    // position step draws it again for ed.slot.
    draw_file_panel(target, ed.game);
    const MTRX& target_table = *ed.tables[target];

    // The end of the range has to be kept now, since the position step moves the same cursor to
    // the destination.
    const int XV = ed.cursor;
    for (int r = XE; r <= XV; ++r) ed.clip[r - 1][f] = ed.current_table()[r - 1][f];

    static const char* const position_lines[4] = {"Now, select the position,", "where to copy datas by",
                                                  "moving on the graph, and", "press ENTER, when ready."};
    for (bool chosen = false; !chosen;) {
        // The graphs show the target; the cur. lines keep showing the source.
        draw_editor_graph(ed, target_table);
        prompt(position_lines);
        show_current_values(ed);
        for (bool taken = false; !taken;) {
            int scan;
            const int key = read_key(scan);
            taken = true;
            if (key == KEY_ESC) {
                draw_file_panel(ed.slot, ed.game);
                return;
            }
            if (key == KEY_ENTER) {
                chosen = true;
                continue;
            }
            if (pan_or_zoom(ed, key, scan)) continue;
            // Unlike the range step, nothing stops the cursor at XE or N: PgDn from record 3 gives
            // -7, and lap_record below brings it back into the lap before the next redraw or the
            // write.
            if (key == 0 && scan == SCAN_LEFT) --ed.cursor;
            else if (key == 0 && scan == SCAN_RIGHT) ++ed.cursor;
            else if (key == 0 && scan == SCAN_PGUP) ed.cursor += 10;
            else if (key == 0 && scan == SCAN_PGDN) ed.cursor -= 10;
            else {
                refusal_signal();
                taken = false;
            }
        }
        ed.cursor = lap_record(ed.cursor, ed.N);
    }

    // Reading from the clipboard keeps a copy within one file right when the
    // ranges overlap.
    std::vector<std::int32_t> values;
    for (int r = XE; r <= XV; ++r) values.push_back(ed.clip[r - 1][f]);
    write_values(ed, ChangeKind::copy, target, f, ed.cursor, values);
    // The target becomes the current file, with the cursor on the first record copied.
    ed.slot = target;
}
