#pragma once
// The editor: passes of redraw, one key, one command, until ESC asks to
// leave.

#include "editor/editor_state.h"

// Runs until ESC: then the editor is blanked for the exit menu and it returns.
void command_loop(Editor& ed);

// The redraw of one pass: graph, value fields, file panel, indicators, and
// the message line when the pass has a message.
void draw_pass(Editor& ed);
// Clears the three value fields and shows record X of the current table on
// their cur. lines, and the reference's record X, if one is shown, on their
// second lines, labelled "ref :" ("new :" otherwise).
void show_current_values(Editor& ed);
// An edit of the field takes its second line: the reference's value there
// gives way, and the line is labelled "new :" again.
void free_new_line(Editor& ed, int field);
// Up, Down, + and - with their limits (key 0 and the scan code for Up and
// Down); false when the key is none of them.
bool pan_or_zoom(Editor& ed, int key, int scan);
