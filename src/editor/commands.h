#pragma once
// The editing commands of the command loop. Field: SPEED, CORIOLIS or POSITION.

#include <cstdint>
#include <span>

#include "editor/editor_state.h"

// Keys p, s, c: type a new value for record X.
void typed_entry(Editor& ed, int field);
// Alt-P, Alt-S, Alt-C: step the value with the arrow keys.
void adjust_mode(Editor& ed, int field);
// Ins: copy a range of one quantity into any file.
void copy_between_files(Editor& ed);
// Del: fill a range with a value, a sum, a product or a ramp.
void range_fill(Editor& ed);

// %, ~, b: scale a range by a percentage, smooth it, make its speeds
// feasible; each with the fill's quantity and range steps.
void scale_range(Editor& ed);
void smooth_range(Editor& ed);
void make_range_feasible(Editor& ed);
// l: the corners of the lap in the graph area.
void corner_list(Editor& ed);
// d: the lap times and the time delta at the cursor against the reference
// curves, or the file as loaded, on the message line.
void show_time_delta(Editor& ed);

// Ctrl-Z, Ctrl-Y: take back the last change, or make the last one taken
// back again.
void undo_last_change(Editor& ed);
void redo_last_change(Editor& ed);
// Ctrl-R: the changes a former session left unsaved, as one change.
void restore_last_session(Editor& ed);

// Every write of the commands into a table: values into records first,
// first + 1, ... (round the lap) of one quantity of a slot, as part of the
// change being made. The command loop ends the change when its command
// ends, unless AutoStep goes on with it.
void write_values(Editor& ed, ChangeKind kind, int slot, int field, int first, std::span<const std::int32_t> values);
// One value into record X of the current file.
void write_value(Editor& ed, ChangeKind kind, int field, std::int32_t value);

// The slot a function key picks (F1 to F9, and F10 where the game has a
// tenth file), or NO_SLOT.
int slot_of_function_key(int scan, GameCode type);

// Shift-F1 to Shift-F10: the slot whose table becomes the reference, by the
// rules of the function keys, or NO_SLOT.
int slot_of_shifted_function_key(int scan, GameCode type);
// The reference curves: that slot's table, or the current file as loaded
// (o; how many of its records differ goes to the message line).
void show_reference(Editor& ed, int slot);
void show_loaded_reference(Editor& ed);
// n (direction 1), N (-1): the cursor to the next or previous record of the
// current file with a finding, round the lap.
void jump_to_finding(Editor& ed, int direction);

// m: the lap as a map in the graph area; the cursor keys move the cursor
// on it, + and - zoom, ESC or m return. Where the line does not close the
// message line says why.
void show_lap_map(Editor& ed);

// ?: the key help screen in the graph area until any key, which is not
// carried out.
void show_key_help();

// The graph of m as the editor draws it, with the reference curves and,
// while they are shown, the finding marks of m.
void draw_editor_graph(Editor& ed, const MTRX& m);
// The value fields of record X of the current file as the editor draws
// them, with the reference's values while it is shown.
void show_current_values(Editor& ed);

// The first two steps, shared by copy and fill.
// Draws the prompt lines (up to four, null ends them) at x 150 from y 435.
void prompt(const char* const lines[4]);
// Reads one key: its byte, and for a key without a character (0) its scan
// code; -1 for the others.
int read_key(int& scan);
// Draws the two lines of the question and reads s, c or p (s alone where
// speed_only): the field, or -1 on ESC.
int choose_quantity(const char* line1, const char* line2, bool speed_only = false);
// Moves X from XE (the cursor) up to N until the key 0, confirm_scan; false
// on ESC. The range is XE to the X it leaves.
bool select_range(Editor& ed, int confirm_scan, const char* const lines[4]);
