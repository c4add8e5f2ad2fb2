// Placeholder.
#include "editor/command_loop.h"
void command_loop(Editor&) {}
void draw_pass(Editor&) {}
void show_current_values(Editor&) {}
