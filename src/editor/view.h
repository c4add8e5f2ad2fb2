#pragma once
// The graph's view: its pan (Up, Down) and its zoom (+, -), each within
// its limits.

#include "editor/editor_state.h"

enum class ViewStep { moved, at_limit, not_a_view_key };

// One step of Up, Down, + or - (key 0 and the scan code for Up and Down),
// unsignalled.
ViewStep step_view(Editor& ed, int key, int scan);
// The same step, with the limit signal at a limit; false when the key is
// none of them.
bool pan_or_zoom(Editor& ed, int key, int scan);
