// Placeholder.
#include "display/editor_screen.h"
void Drawscreen(int, const std::string&) {}
