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
// their cur. lines.
void show_current_values(Editor& ed);
// Up, Down, + and - with their limits (key 0 and the scan code for Up and
// Down); false when the key is none of them.
bool pan_or_zoom(Editor& ed, int key, int scan);
