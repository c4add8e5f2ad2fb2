#pragma once
// The lap animation on ENTER: read-outs, engine tone, road and car view.

#include "data/mtrx.h"

// Returns the record index shown last.
int Animate(const MTRX& m, const MTRX& race, int X, int N, int MAX, int MIN, int type);

// The index after i in direction incr (1 or -1) on a closed lap of N records.
int next_index(int i, int incr, int N);
// The engine tone in Hz at speed mph: the pitch climbs through each band and
// drops back at the next one, like an engine changing up.
int engine_tone(float speed, int type);
// The time in seconds of the pair (a, a + 1) at their mean speed; 0 when
// either speed is zero or they cancel. Records from N on read as zeros.
double animation_pair_time(const MTRX& m, int a, int N);
