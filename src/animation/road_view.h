#pragma once
// The road seen from behind the car, at the bottom of the animation screen.

#include "data/mtrx.h"

struct RoadGeometry {
    float w = 0;    // half width in pixels
    float ctr = 0;  // centre offset in pixels
};

// The lateral range from the presets, or from the race table when both are 0.
RoadGeometry road_geometry(const MTRX& race, int N, int MAX, int MIN);
// One frame of the view for record i of m.
void draw_road(const RoadGeometry& g, const MTRX& m, int i, int N, int type);
