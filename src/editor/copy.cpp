// Placeholder.
#include "editor/commands.h"
void copy_between_files(Editor&) {}
