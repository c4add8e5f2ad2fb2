// The corner list (l): the corners of the current file in the graph area, a
// row each, to look at, to go to, and to scale by a percent at a time.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "data/lap.h"
#include "data/shaping.h"
#include "display/layout.h"
#include "display/signals.h"
#include "editor/commands.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

using namespace dos;

namespace {

constexpr int ROWS = CornerListLayout::rows;

// A number of a row: two decimals, a magnitude past the column's width as
// ">9999.99".
std::string column(double v) { return seconds_text(v); }

// The time of the reference over the corner's records, as the corner counts it.
double reference_time(const std::vector<double>& t, const Corner& c, int N) {
    double s = 0;
    for (int k = 1; k < corner_length(c, N); ++k) s += t[lap_index(c.first + k, N)];
    return s;
}

struct List {
    std::vector<Corner> corners;
    std::vector<double> reference_times;  // of the reference curves' table; empty without one
    int chosen = 0;
    std::string last_line;
};

void measure(Editor& ed, List& list) {
    list.corners = find_corners(ed.current_table(), ed.N);
    list.chosen = std::clamp(list.chosen, 0, std::max(0, static_cast<int>(list.corners.size()) - 1));
    const MTRX* reference = ed.reference_table();
    list.reference_times = reference ? record_times(*reference, ed.N) : std::vector<double>{};
}

std::string row_text(const List& list, int i, int N) {
    const Corner& c = list.corners[static_cast<std::size_t>(i)];
    char text[96];
    std::snprintf(text, sizeof text, "%3d  %4d-%-4d  %8s %8s %8s %8s", i + 1, c.first + 1, c.last + 1,
                  column(c.apex_mph).c_str(), column(c.entry_mph).c_str(), column(c.braking_g).c_str(),
                  column(c.time_s).c_str());
    std::string row = text;
    if (!list.reference_times.empty()) {
        row += ' ';
        row += signed_seconds_text(c.time_s - reference_time(list.reference_times, c, N));
    }
    return row;
}

void draw(Editor& ed, const List& list) {
    setfillstyle(SOLID_FILL, BLACK);
    bar(EditorLayout::graph_area);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(LIGHTGRAY);
    const std::string title = std::string("Corners of ") + filenames[ed.slot] + " (mph, g, s)";
    outtextxy(CornerListLayout::title, title.c_str());
    char head[96];
    std::snprintf(head, sizeof head, "%3s  %-9s  %8s %8s %8s %8s %s", "No", "Records", "Apex", "Entry", "Braking",
                  "Time", list.reference_times.empty() ? "" : "   Delta");
    outtextxy(CornerListLayout::head, head);
    const int top = list.chosen / ROWS * ROWS;
    const int end = std::min(static_cast<int>(list.corners.size()), top + ROWS);
    for (int i = top; i < end; ++i) {
        setcolor(i == list.chosen ? WHITE : LIGHTGRAY);
        outtextxy(line_below(CornerListLayout::first_row, i - top), row_text(list, i, ed.N).c_str());
    }
    setcolor(LIGHTGRAY);
    outtextxy(CornerListLayout::last_line, list.last_line.c_str());
}

// Moves the choice by `step` rows, to the first or last row at most; the
// limit signal where it stands there already.
void move(List& list, int step) {
    const int last = static_cast<int>(list.corners.size()) - 1;
    const int to = std::clamp(list.chosen + step, 0, last);
    if (to == list.chosen) limit_signal();
    list.chosen = to;
}

}  // namespace

void corner_list(Editor& ed) {
    List list;
    measure(ed, list);
    if (list.corners.empty()) {
        limit_signal();
        ed.notify("No corners of 3 % or more.");
        return;
    }
    list.last_line = "ENTER: to the apex. +/-: 1 %. ESC: back.";
    // The news for the message line: the corner last scaled, its time
    // before the first of those keys and now.
    int scaled = -1;
    double time_before = 0, time_now = 0;
    for (;;) {
        draw(ed, list);
        int scan;
        const int key = read_key(scan);
        if (key == KEY_ESC) break;
        if (key == KEY_ENTER) {
            ed.cursor = list.corners[static_cast<std::size_t>(list.chosen)].apex + 1;
            break;
        }
        if (key == 0 && scan == SCAN_UP) move(list, -1);
        else if (key == 0 && scan == SCAN_DOWN) move(list, 1);
        else if (key == 0 && scan == SCAN_PGUP) move(list, -ROWS);
        else if (key == 0 && scan == SCAN_PGDN) move(list, ROWS);
        else if (key == '+' || key == '-') {
            const Corner c = list.corners[static_cast<std::size_t>(list.chosen)];
            const double percent = key == '+' ? 1 : -1;
            write_values(ed, ChangeKind::scale, ed.slot, SPEED, c.first + 1,
                         scaled_values(ed.current_table(), ed.N, SPEED, c.first, c.first + corner_length(c, ed.N) - 1,
                                       percent));
            end_change(ed.history);
            if (scaled != list.chosen) time_before = c.time_s;
            scaled = list.chosen;
            measure(ed, list);
            if (list.corners.empty()) break;
            time_now = scaled < static_cast<int>(list.corners.size()) ? list.corners[scaled].time_s : time_now;
            list.last_line = "Corner " + std::to_string(scaled + 1) + (key == '+' ? " +1 %: " : " -1 %: ") +
                             seconds_text(c.time_s) + " -> " + seconds_text(time_now) + " s.";
        } else {
            refusal_signal();
        }
    }
    if (scaled >= 0) ed.notify(corner_news(scaled + 1, time_before, time_now));
}
