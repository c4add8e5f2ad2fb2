// Placeholder.
#include "editor/commands.h"
void range_fill(Editor&) {}
