#pragma once
// The lap animation on ENTER: read-outs, engine tone, road and car view.

#include "data/mtrx.h"

// Returns the record index shown last.
int Animate(const MTRX& m, const MTRX& race, int X, int N, int MAX, int MIN, GameCode type);

// The engine tone in Hz at speed mph: the pitch climbs through each band and
// drops back at the next one, like an engine changing up.
int engine_tone(float speed, GameCode type);
