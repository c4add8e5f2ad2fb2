#pragma once
// The lap animation on ENTER: read-outs, engine tone, road and car view.

#include "data/mtrx.h"

// Returns the record index shown last.
int Animate(const MTRX& m, const MTRX& race, int X, int N, int MAX, int MIN, int type);
