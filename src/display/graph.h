#pragma once
// The graph area: three point curves around the cursor, the axis, and the
// Distance and Length fields.

#include <optional>

#include "data/mtrx.h"

// Record X of m at the cursor, the graph panned by Y steps of 60 pixels
// and scaled by ZOOM.
void draw_graph(const MTRX& m, int X, int Y, int ZOOM, int N);

// The record that point (x, y) of the picture shows, as its distance from
// the cursor's record: the nearest column of points drawn at scale ZOOM.
// Nothing outside the graph area.
std::optional<int> graph_record_offset(int x, int y, int ZOOM);
