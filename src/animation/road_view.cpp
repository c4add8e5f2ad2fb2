// Placeholder.
#include "animation/road_view.h"
RoadGeometry road_geometry(const MTRX&, int, int, int) { return {}; }
void draw_road(const RoadGeometry&, const MTRX&, int, int, int) {}
