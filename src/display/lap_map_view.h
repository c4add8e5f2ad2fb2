#pragma once
// Drawing the lap as a map with the BGI calls: the editor's graph area and
// tarvik-lp's PNG pictures draw it alike.

#include "data/lap_map.h"

// The picture's strokes, kept within rect: the road, the reference line,
// the line, the start tick, the corner numbers.
void draw_map_picture(const MapPicture& picture, const MapRect& rect);

// A white cross of 11 pixels at (x, y), kept within rect.
void draw_map_cursor(double x, double y, const MapRect& rect);
