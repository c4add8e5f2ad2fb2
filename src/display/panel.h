#pragma once
// The file panel and the three setting indicators of the status panel.

// The file panel with slot z marked (0: none); slot 10 only for game code 2.
void Clearlap(int z, int type);
// Increase indicator: lit mark for the setting z (2 .. -2); other values light none.
void Increase(int z);
// AutoStep indicator: -1 backward, 0 off, 1 forward.
void Step(int z);
// Animate indicator: 0 stopped, 1 forward, 2 fast forward, 3 fast backward.
void Animkey(int z);
// Moves the Increase setting (k -1 coarser, 1 finer, wrapping) and redraws it.
int Increment(int k, int incr);
