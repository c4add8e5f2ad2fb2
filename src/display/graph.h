#pragma once
// The graph area: three point curves around the cursor, the axis, and the
// Distance and Length fields.

#include "data/mtrx.h"

// Record X of m at the cursor, the graph panned by Y steps of 60 pixels
// and scaled by ZOOM.
void draw_graph(const MTRX& m, int X, int Y, int ZOOM, int N);
