#pragma once
// The speaker signals: 20 steps of 5 ms each, then silence. Each is seen
// too, where the window's visual bell is on.

// A key refused: steps from 600 Hz.
void refusal_signal();
// A limit reached: steps from 1000 Hz.
void limit_signal();
// Ready: the limit signal twice, 100 ms apart.
void ready_signal();
