#pragma once
// The per-run state of the platform's parts. bind_host puts each back to its
// start, so a run owes nothing to an earlier one.

namespace dos {

// keyboard.cpp: no pace owed to an earlier kbhit.
void reset_keyboard_pace();
// graphics.cpp: closed, a blank screen, the default drawing state.
void reset_graphics();
// dosfile.cpp: the process's working directory.
void reset_current_directory();

}  // namespace dos
