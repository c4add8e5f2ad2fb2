#pragma once
// The editor with its exit menu.

#include "editor/editor_state.h"
#include "files/track_lock.h"
#include "flow/directories.h"
#include "flow/farewell.h"

// The command loop until ESC, then the exit menu; BACKSPACE there goes back
// into the command loop. Returns once the user leaves, in the program
// directory, with what the farewell has to tell of the session. `hold` is
// the track's lock, kept before each save.
FarewellLines edit_session(Editor& ed, const Directories& dirs, TrackLockHold* hold = nullptr);
