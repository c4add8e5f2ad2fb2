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
void draw_road(const RoadGeometry& g, const MTRX& m, int i, int N, GameCode type);

// Where a line of the road meets the bottom of the view, or the side of the
// strip when it would leave it first.
struct RoadPoint {
    int x = 0;
    int y = 0;
    bool operator==(const RoadPoint&) const = default;
};
struct RoadEnds {
    RoadPoint left, right, centre, lane_left, lane_right;
};
// The end points of the road's lines for a car at pos (raw position / 1000).
RoadEnds road_ends(const RoadGeometry& g, float pos);

// True when the brake lights show at record i: the speed drops by more than
// the game's threshold over the next two records.
bool brake_lights(const MTRX& m, int i, int N, GameCode type);
