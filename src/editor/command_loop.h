#pragma once
// The editor: passes of redraw, one key, one command, until ESC asks to
// leave.

#include "editor/editor_state.h"

// Runs until ESC: then the editor is blanked for the exit menu and it returns.
void command_loop(Editor& ed);

// The redraw of one pass: graph, value fields, file panel, indicators, and
// the message line when the pass has a message.
void draw_pass(Editor& ed);
