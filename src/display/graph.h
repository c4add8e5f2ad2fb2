#pragma once
// The graph area: three point curves around the cursor, the axis, and the
// Distance and Length fields.

#include <bitset>
#include <optional>

#include "data/mtrx.h"

// What the editor draws with the curves: another table's curves under them
// in dark colours (speed 6, coriolis 1, position 8), and a mark in colour 12
// on rows 476 and 477 under the column of each record marked (by index).
struct GraphExtras {
    const MTRX* reference = nullptr;
    const std::bitset<RECORDS>* marks = nullptr;
};

// The Distance and Length fields: record X of N.
void draw_distance_fields(int X, int N);

// Record X of m at the cursor, the graph panned by Y steps of 60 pixels
// and scaled by ZOOM.
void draw_graph(const MTRX& m, int X, int Y, int ZOOM, int N, const GraphExtras& extras = {});

// The record that point (x, y) of the picture shows, as its distance from
// the cursor's record: the nearest column of points drawn at scale ZOOM.
// Nothing outside the graph area.
std::optional<int> graph_record_offset(int x, int y, int ZOOM);
