// Placeholder.
#include "flow/run_state.h"
bool Leaving(int, int, Tables&) { return true; }
