// Placeholder.
#include "editor/commands.h"
void typed_entry(Editor&, int) {}
void adjust_mode(Editor&, int) {}
