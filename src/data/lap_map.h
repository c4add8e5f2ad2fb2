#pragma once
// The lap as a map: the path of a racing line rebuilt from its speeds and
// coriolis values, and the picture of it fitted into a rectangle.
//
// What the coriolis value measures is not known for certain, so the path is
// rebuilt under two readings, and the map is drawn only where one of them
// closes the lap on itself:
//   A: the curvature of record r is c x coriolis(r) / v(r)^2 (a lateral
//      acceleration; records that do not move are skipped);
//   B: the curvature is c x coriolis(r) (a curvature).
// c is fitted so that the heading turns by exactly one full turn over the lap.

#include <optional>
#include <string>
#include <vector>

#include "data/mtrx.h"
#include "data/shaping.h"

struct MapPoint {
    double x = 0, y = 0;  // metres, x east, y north
};

// How well one reading closes the lap.
struct MapReading {
    bool turns = false;  // false when its curvatures add up to nothing
    double error = 1;    // the gap between the path's end and its start, as a share of the lap's length
};

// The map of a lap: one point per record.
struct LapMap {
    char reading = 'A';
    std::vector<MapPoint> line;    // the racing line
    std::vector<MapPoint> middle;  // the road's middle: the line moved back across by the position
    std::vector<double> heading;   // radians from east, counter-clockwise
};

struct MapResult {
    MapReading a, b;
    std::optional<LapMap> map;  // none when neither reading closes within MAP_CLOSURE_LIMIT
};

// The largest gap, as a share of the lap's length, that still counts as closed.
constexpr double MAP_CLOSURE_LIMIT = 0.02;

MapResult lap_map(const MTRX& m, int N);

// Why there is no map: "No map: the line does not close (A 7.3 %, B 12.0 %)."
std::string no_map_text(const MapResult& result);

// Another racing line of the same track on this map's road: record r at its
// own position across from the road's middle at r. Records beyond the map's
// are left out.
std::vector<MapPoint> line_on_road(const LapMap& map, const MTRX& other, int N);

// A rectangle of the picture, in pixels, edges included.
struct MapRect {
    int left, top, right, bottom;
};

// Where the map's metres land in the picture: the map fitted into the
// rectangle with its aspect kept, north up, grown by `zoom` about the
// record `about`, which moves from where the fitted map has it toward the
// rectangle's middle by the zoom (halfway at 2x).
struct MapFrame {
    double scale = 1;  // pixels per metre
    double x0 = 0, y0 = 0;  // the picture point of (0, 0)
    double px(const MapPoint& p) const { return x0 + p.x * scale; }
    double py(const MapPoint& p) const { return y0 - p.y * scale; }
};
MapFrame fit_map(const LapMap& map, const MapRect& rect, double zoom = 1, int about = 0,
                 const std::vector<MapPoint>* reference = nullptr);

// The five colours of the speed bands, slow to fast.
constexpr int SPEED_BAND_COLOURS[5] = {1, 3, 2, 14, 12};

// The picture of a map as strokes in palette colours, for every way of
// drawing it (the editor's screen, SVG, PNG).
struct MapPicture {
    struct Stroke {
        double x1, y1, x2, y2;
        int colour;
        int record;  // the segment from this record to the next (index 0..N-1)
    };
    struct Label {
        double x, y;
        int number;  // counted from 1
    };
    std::vector<Stroke> road;       // the road's middle, colour 8
    std::vector<Stroke> reference;  // the reference line, colour 6
    std::vector<Stroke> line;       // N segments coloured by speed
    Stroke start_tick{};            // across the line at record 0, white
    std::vector<Label> corners;     // at the apexes
};
MapPicture map_picture(const LapMap& map, const MTRX& m, int N, const MapFrame& frame,
                       const std::vector<Corner>& corners, const std::vector<MapPoint>* reference = nullptr);

// The whole map fitted into rect, its corners (find_corners) numbered.
MapPicture map_picture_in(const LapMap& map, const MTRX& m, int N, const MapRect& rect,
                          const std::vector<MapPoint>* reference = nullptr);

// The record nearest the picture point (x, y).
int nearest_record(const LapMap& map, const MapFrame& frame, double x, double y);

// The picture as an SVG document of the given size: each segment of the
// line a <line> with its two records (counted from 1) in data-records.
std::string map_svg(const MapPicture& picture, int width, int height);
