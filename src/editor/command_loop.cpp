#include "editor/command_loop.h"

#include <cstdlib>
#include <utility>

#include "animation/animate.h"
#include "data/lap.h"
#include "data/lap_stats.h"
#include "display/graph.h"
#include "display/layout.h"
#include "display/message_line.h"
#include "display/panel.h"
#include "display/signals.h"
#include "display/value_fields.h"
#include "editor/commands.h"
#include "editor/view.h"
#include "editor/window_title.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/keyboard.h"

using namespace dos;

namespace {

constexpr int KEY_CTRL_R = 18;
constexpr int KEY_CTRL_Y = 25;
constexpr int KEY_CTRL_Z = 26;

// Letters are commands in lower case; upper case is refused.
constexpr const char* CAPS_LOCK_NOTICE = "Caps Lock is on.";

void show_lap_statistics(Editor& ed) {
    const PanelStats s = panel_stats(ed.current_table(), ed.N);
    setfillstyle(SOLID_FILL, BLACK);
    bar(EditorLayout::lap_statistics);
    setcolor(LIGHTGRAY);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(RIGHT_TEXT, TOP_TEXT);
    const double values[3] = {s.lap, s.average, s.top};
    for (int i = 0; i < 3; ++i) {
        char text[16];
        Gcvt(values[i], text);
        outtextxy(EditorLayout::lap_statistic(i), text);
    }
}

// Blanks the editor before the exit menu: nothing marked, nothing shown,
// no reference.
void blank_for_exit_menu(Editor& ed) {
    setfillstyle(SOLID_FILL, BLACK);
    bar(EditorLayout::graph_area);
    bar(EditorLayout::distance_fields);
    clear_value_fields();
    ed.reference = Editor::NO_REFERENCE;
    bar(EditorLayout::lap_statistics);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    draw_file_panel(NO_SLOT, ed.game);
    draw_increase_indicator(NOTHING_MARKED);
    draw_animate_indicator(NOTHING_MARKED);
    draw_autostep_indicator(NOTHING_MARKED);
}

// The edit that the repeat mode enters again.
void repeat(Editor& ed) {
    if (ed.repeat.command == RepeatMode::typed_entry) typed_entry(ed, ed.repeat.field);
    else adjust_mode(ed, ed.repeat.field);
}

// For a command that draws over the last pass: the pass again without its
// message, so that the message line shows only in the command loop's passes.
void take_down_message(Editor& ed) {
    if (ed.message.empty()) return;
    ed.message.clear();
    draw_pass(ed);
}

// The next notice becomes this pass's message; with none queued, a former
// session's changes are offered again until this session changes a table.
void next_message(Editor& ed) {
    if (ed.notices.empty()) {
        const SessionJournal& j = ed.journal;
        if (j.previous && !j.changed) ed.message = offer_text(*j.previous);
        else ed.message.clear();
        return;
    }
    ed.message = std::move(ed.notices.front());
    ed.notices.pop_front();
}

// The window's title: the track, the current file and the changes not saved.
void show_title(const Editor& ed) {
    host().show_title(window_title(ed.track, filenames[ed.slot], unsaved_changes(ed.history, ed.journal, ed.loaded)));
}

// A key without a character, by its scan code.
void scan_command(Editor& ed, int scan) {
    switch (scan) {
    case SCAN_ALT_P: adjust_mode(ed, POSITION); break;
    case SCAN_ALT_S: adjust_mode(ed, SPEED); break;
    case SCAN_ALT_C: adjust_mode(ed, CORIOLIS); break;
    case SCAN_HOME: ed.cursor = 1; break;
    case SCAN_UP:
    case SCAN_DOWN: pan_or_zoom(ed, 0, scan); break;
    case SCAN_PGUP: ed.cursor += 10; break;
    case SCAN_PGDN: ed.cursor -= 10; break;
    case SCAN_LEFT: --ed.cursor; break;
    case SCAN_RIGHT: ++ed.cursor; break;
    case SCAN_END: show_lap_statistics(ed); break;
    case SCAN_INS:
        take_down_message(ed);
        copy_between_files(ed);
        break;
    case SCAN_DEL:
        take_down_message(ed);
        range_fill(ed);
        break;
    default:
        if (const int slot = slot_of_function_key(scan, ed.game); slot != NO_SLOT) ed.slot = slot;
        else if (const int ref = slot_of_shifted_function_key(scan, ed.game); ref != NO_SLOT) show_reference(ed, ref);
        else refusal_signal();
    }
}

// The mouse, beside the keys: a click on the graph puts the cursor on the
// record under the pointer, a click on a line of the file panel picks that
// file; the wheel pans as Up and Down do, with Ctrl zooms as + and - do.
// A wheel turns many notches at once, so it stops at a limit unsignalled.
void mouse_command(Editor& ed, const Input& in) {
    if (in.kind == Input::CLICK) {
        if (const auto offset = graph_record_offset(in.x, in.y, ed.zoom)) ed.cursor += *offset;
        else if (const int slot = file_panel_slot_at(in.x, in.y, ed.game); slot != NO_SLOT) ed.slot = slot;
        return;
    }
    const bool away = in.notches > 0;
    const int key = in.kind == Input::CTRL_WHEEL ? (away ? '+' : '-') : 0;
    const int scan = key ? 0 : (away ? SCAN_UP : SCAN_DOWN);
    for (int n = std::abs(in.notches); n > 0 && step_view(ed, key, scan) == ViewStep::moved; --n) {
    }
}

// One key or mouse action and its command; true when ESC asks to leave.
bool key_command(Editor& ed) {
    const Input in = read_input();
    if (in.kind != Input::KEY || in.key != KEY_CTRL_R) ed.journal.restore_asked = false;
    if (in.kind != Input::KEY) {
        mouse_command(ed, in);
        return false;
    }
    const int key = in.key;
    switch (key) {
    case 0: scan_command(ed, getch()); break;
    case KEY_TAB: ed.autostep = ed.autostep == 1 ? -1 : ed.autostep + 1; break;
    case KEY_ENTER:
        ed.cursor = Animate(ed.current_table(), *ed.tables[RACE_SLOT], ed.cursor, ed.N, ed.lateral_max, ed.lateral_min,
                            ed.game);
        break;
    case KEY_ESC: return true;
    case '+':
    case '-': pan_or_zoom(ed, key, 0); break;
    case '[': ed.increase = change_increase(-1, ed.increase); break;
    case ']': ed.increase = change_increase(1, ed.increase); break;
    case 'c': typed_entry(ed, CORIOLIS); break;
    case 'p': typed_entry(ed, POSITION); break;
    case 's': typed_entry(ed, SPEED); break;
    case 'o': show_loaded_reference(ed); break;
    case 'r': ed.reference = Editor::NO_REFERENCE; break;
    case 'n': jump_to_finding(ed, 1); break;
    case 'N':
        // N is a command of its own; the first one under Caps Lock may have
        // been meant as n, which the notice before the jump's own explains.
        if (!ed.caps_lock_told_at_N && caps_lock()) {
            ed.caps_lock_told_at_N = true;
            ed.notify(CAPS_LOCK_NOTICE);
        }
        jump_to_finding(ed, -1);
        break;
    case 'm': show_lap_map(ed); break;
    case 'k':
        ed.marks = !ed.marks;
        ed.marks_chosen = true;
        break;
    case '%':
        take_down_message(ed);
        scale_range(ed);
        break;
    case '~':
        take_down_message(ed);
        smooth_range(ed);
        break;
    case 'b':
        take_down_message(ed);
        make_range_feasible(ed);
        break;
    case 'l':
        take_down_message(ed);
        corner_list(ed);
        break;
    case 'd': show_time_delta(ed); break;
    case KEY_CTRL_Z: undo_last_change(ed); break;
    case KEY_CTRL_Y: redo_last_change(ed); break;
    case KEY_CTRL_R: restore_last_session(ed); break;
    case '?':
        take_down_message(ed);
        show_key_help();
        break;
    default:
        refusal_signal();
        if (key >= 'A' && key <= 'Z' && caps_lock()) ed.notify(CAPS_LOCK_NOTICE);
    }
    return false;
}

}  // namespace

void draw_pass(Editor& ed) {
    draw_editor_graph(ed, ed.current_table());
    draw_file_panel(ed.slot, ed.game);
    draw_autostep_indicator(ed.autostep);
    draw_increase_indicator(ed.increase);
    draw_animate_indicator(ANIMATION_STOPPED);
    show_current_values(ed);
    if (!ed.message.empty()) draw_message_line(ed.message.c_str());
}

void command_loop(Editor& ed) {
    for (;;) {
        next_message(ed);
        draw_pass(ed);
        show_title(ed);
        bool leave = false;
        if (ed.repeat.command != RepeatMode::none) repeat(ed);
        else leave = key_command(ed);
        // A change goes on as long as AutoStep enters the edit again.
        if (ed.repeat.command == RepeatMode::none) end_change(ed.history);
        // An editor that cannot save says so again after each change.
        if (std::exchange(ed.journal.wrote, false) && !ed.journal.elsewhere.empty())
            ed.notices.push_front(ed.journal.elsewhere);
        ed.cursor = lap_record(ed.cursor, ed.N);  // the cursor keys, AutoStep and the animation run round the lap
        if (leave) {
            blank_for_exit_menu(ed);
            return;
        }
    }
}
