#pragma once
// The editing commands of the command loop. Field: SPEED, CORIOLIS or POSITION.

#include "editor/editor_state.h"

// Keys p, s, c: type a new value for record X.
void typed_entry(Editor& ed, int field);
// Alt-P, Alt-S, Alt-C: step the value with the arrow keys.
void adjust_mode(Editor& ed, int field);
// Ins: copy a range of one quantity into any file.
void copy_between_files(Editor& ed);
// Del: fill a range with a value, a sum, a product or a ramp.
void range_fill(Editor& ed);
