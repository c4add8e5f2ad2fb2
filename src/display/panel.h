#pragma once
// The file panel and the three setting indicators of the status panel.

#include "data/mtrx.h"

// The slot the file panel marks when none is.
constexpr int NO_SLOT = 0;
// The value that lights no mark of an indicator.
constexpr int NOTHING_MARKED = 5;

// The file panel with `slot` marked; slot 10 only where the game has it.
void draw_file_panel(int slot, GameCode type);
// The slot whose line of the file panel holds point (x, y) of the picture,
// or NO_SLOT.
int file_panel_slot_at(int x, int y, GameCode type);
// Increase indicator: the mark of the setting (2 .. -2) lit.
void draw_increase_indicator(int increase);
// AutoStep indicator: -1 backward, 0 off, 1 forward.
void draw_autostep_indicator(int autostep);

// What the Animate indicator shows.
enum AnimationMark { ANIMATION_STOPPED = 0, ANIMATION_FORWARD = 1, ANIMATION_FAST_FORWARD = 2, ANIMATION_FAST_BACKWARD = 3 };
void draw_animate_indicator(int mark);

// Moves the Increase setting one mark (direction -1 left, to the coarser
// settings; 1 right), wrapping at the ends, and redraws the indicator.
int change_increase(int direction, int increase);
