#pragma once
// The graph area: three point curves around the cursor, the axis, and the
// Distance and Length fields.

#include "data/mtrx.h"

void Drawing(const MTRX& m, int X, int Y, int ZOOM, int N);
