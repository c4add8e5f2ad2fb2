/*
 * Builds a map of a lap from its speeds and Coriolis values, then frames it, colours it and prints
 * it as SVG. lap_map integrates the curvature under two readings, keeps the one that ends nearer
 * its start, and gives no map if even that gap is over the limit. The resulting LapMap, in metres
 * with y upward, feeds the rest: fit_map derives the pixel frame, map_picture turns points into
 * strokes through it, and map_svg writes those strokes as they stand. line_on_road places another
 * table's line on the same road, to serve as a reference.
 */
#include "data/lap_map.h"

#include <algorithm>
#include <cmath>

#include "data/formatted.h"

namespace {

constexpr double SPACING = 3.325;  // metres per record
constexpr double TWO_PI = 6.28318530717958647692;
constexpr double MS_PER_MPH = 1.6093 / 3.6;
constexpr double METRES_PER_FOOT = 0.3048;

// The unscaled curvature of each record under one reading.
std::vector<double> curvatures(const MTRX& m, int N, char reading) {
    std::vector<double> k(static_cast<std::size_t>(N), 0.0);
    for (int r = 0; r < N; ++r) {
        const double coriolis = m[r][CORIOLIS] * CORIOLIS_FACTOR;
        // Reading B takes the Coriolis value itself as proportional to the curvature; reading A
        // divides it by the speed squared. The units do not matter, since path_of scales the sum
        // to one turn.
        if (reading == 'B') {
            k[static_cast<std::size_t>(r)] = coriolis;
            continue;
        }
        const double v = m[r][SPEED] * SPEED_FACTOR * MS_PER_MPH;
        // A record without speed keeps curvature 0 instead of dividing by zero.
        if (v > 0) k[static_cast<std::size_t>(r)] = coriolis / (v * v);
    }
    return k;
}

struct Path {
    std::vector<MapPoint> points;
    std::vector<double> headings;  // radians, at each record
    MapReading reading;
};

// The path of curvatures k scaled to one full turn: the heading changes over
// each step by the mean of the curvatures at its ends, and the step runs
// along the heading at its middle.
Path path_of(const std::vector<double>& k) {
    const int N = static_cast<int>(k.size());
    Path path;
    double sum = 0;
    for (double v : k) sum += v;
    // Curvatures that sum to zero cannot be scaled to a full turn. The path stays empty and its
    // reading keeps its defaults.
    if (sum == 0 || !std::isfinite(sum)) return path;
    // Only the size of the sum is scaled, so its sign still decides which way the lap runs round.
    // Four records of curvature 1 turn 90 degrees each.
    const double c = TWO_PI / (std::abs(sum) * SPACING);
    path.points.resize(k.size());
    path.headings.resize(k.size());
    double x = 0, y = 0, heading = 0;
    for (int r = 0; r < N; ++r) {
        path.points[static_cast<std::size_t>(r)] = {x, y};
        path.headings[static_cast<std::size_t>(r)] = heading;
        // Each curvature counts half in the step before it and half in the step after. The wrap to
        // record 0 makes the turns add up to exactly one circle.
        const double turn = c * SPACING * (k[static_cast<std::size_t>(r)] + k[static_cast<std::size_t>((r + 1) % N)]) / 2;
        const double middle = heading + turn / 2;
        x += SPACING * std::cos(middle);
        y += SPACING * std::sin(middle);
        heading += turn;
    }
    // Curvatures that cancel all but exactly scale up without bound; a path
    // lost in that counts as missing by its whole length.
    const double gap = std::hypot(x, y) / (N * SPACING);
    path.reading = {true, std::isfinite(gap) ? gap : 1.0};
    return path;
}

std::string reading_text(char name, const MapReading& r) {
    return r.turns ? formatted("%c %.1f %%", name, r.error * 100) : formatted("%c no turn", name);
}

// p moved across the heading h by `feet`, to the right where they are positive.
MapPoint across(const MapPoint& p, double h, double feet) {
    const double metres = feet * METRES_PER_FOOT;
    // (sin h, -cos h) points to the right of the heading. At heading 0, along x, 10 feet move the
    // point 3.048 metres down in y.
    return {p.x + metres * std::sin(h), p.y - metres * std::cos(h)};
}

double feet(std::int32_t position) { return position * POSITION_FACTOR; }

// Starts inside out, so that the first point added sets all four sides.
struct Bounds {
    double left = 1e300, right = -1e300, bottom = 1e300, top = -1e300;
    void add(const std::vector<MapPoint>& points) {
        for (const MapPoint& p : points) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            bottom = std::min(bottom, p.y);
            top = std::max(top, p.y);
        }
    }
};

}  // namespace

MapResult lap_map(const MTRX& m, int N) {
    N = std::clamp(N, 0, RECORDS);
    MapResult result;
    if (N < 2) return result;
    Path a = path_of(curvatures(m, N, 'A'));
    Path b = path_of(curvatures(m, N, 'B'));
    result.a = a.reading;
    result.b = b.reading;
    // A wins a tie, and a reading that makes no turn loses to one that does.
    const bool a_better = a.reading.turns && (!b.reading.turns || a.reading.error <= b.reading.error);
    Path& best = a_better ? a : b;
    // Both readings are already in the result, so no_map_text can tell how far each was from
    // closing.
    if (!best.reading.turns || best.reading.error > MAP_CLOSURE_LIMIT) return result;

    LapMap map;
    map.reading = a_better ? 'A' : 'B';
    map.middle.resize(best.points.size());
    for (int r = 0; r < N; ++r) {
        const auto u = static_cast<std::size_t>(r);
        // The position counts to the right of the heading; the middle lies
        // that far back to the left of the line.
        map.middle[u] = across(best.points[u], best.headings[u], -feet(m[r][POSITION]));
    }
    // The points and headings are moved out only now, because the loop above still reads them.
    map.line = std::move(best.points);
    map.heading = std::move(best.headings);
    result.map = std::move(map);
    return result;
}

std::string no_map_text(const MapResult& result) {
    return "No map: the line does not close (" + reading_text('A', result.a) + ", " + reading_text('B', result.b) +
           ").";
}

// Uses the map's headings, not the other table's own, so both lines are measured across the same
// road. The map's own table gives back its line, up to rounding. `other` must hold as many records
// as are asked for.
std::vector<MapPoint> line_on_road(const LapMap& map, const MTRX& other, int N) {
    N = std::clamp(N, 0, static_cast<int>(map.middle.size()));
    std::vector<MapPoint> line(static_cast<std::size_t>(N));
    for (int r = 0; r < N; ++r) {
        const auto u = static_cast<std::size_t>(r);
        line[u] = across(map.middle[u], map.heading[u], feet(other[r][POSITION]));
    }
    return line;
}

MapFrame fit_map(const LapMap& map, const MapRect& rect, double zoom, int about,
                 const std::vector<MapPoint>* reference) {
    Bounds box;
    box.add(map.line);
    box.add(map.middle);
    if (reference) box.add(*reference);
    const double width = rect.right - rect.left, height = rect.bottom - rect.top;
    // The floor keeps the divisions below finite when all points lie on one vertical or horizontal
    // line.
    const double span_x = std::max(box.right - box.left, 1e-9), span_y = std::max(box.top - box.bottom, 1e-9);
    MapFrame frame;
    // The smaller scale lets both directions fit. A span of 1000 by 800 metres in 400 by 200
    // pixels allows 0.4 and 0.25; 0.25 is taken and the map is 250 pixels wide.
    frame.scale = std::min(width / span_x, height / span_y);
    frame.x0 = rect.left + width / 2 - (box.left + box.right) / 2 * frame.scale;
    // The sign differs from x0 because y grows upward on the map and downward on the screen.
    frame.y0 = rect.top + height / 2 + (box.bottom + box.top) / 2 * frame.scale;
    if (zoom == 1 || map.line.empty()) return frame;
    // The map grows about the record `about`, which moves from its place
    // toward the middle by the zoom, so that zoomed in it stays in sight
    // with the map around it on every side.
    const MapPoint& p = map.line[static_cast<std::size_t>(std::clamp(about, 0, static_cast<int>(map.line.size()) - 1))];
    const double cx = rect.left + width / 2, cy = rect.top + height / 2;
    // Worked out with the unzoomed frame, so this must come before the scale changes. A record 90
    // pixels right of the centre lands 30 pixels right of it at zoom 3.
    const double sx = cx + (frame.px(p) - cx) / zoom, sy = cy + (frame.py(p) - cy) / zoom;
    frame.scale *= zoom;
    frame.x0 = sx - p.x * frame.scale;
    frame.y0 = sy + p.y * frame.scale;
    return frame;
}

MapPicture map_picture(const LapMap& map, const MTRX& m, int N, const MapFrame& frame,
                       const std::vector<Corner>& corners, const std::vector<MapPoint>* reference) {
    MapPicture picture;
    N = std::min(N, static_cast<int>(map.line.size()));
    if (N < 2) return picture;
    auto strokes = [&](const std::vector<MapPoint>& points, int colour, std::vector<MapPicture::Stroke>& out) {
        // A reference of fewer records than the lap does not close.
        const int n = static_cast<int>(points.size());
        // A closed line has as many strokes as points, the last one leading back to the first; an
        // open one has one less. An empty reference gives -1, and nothing is drawn.
        const int segments = n == static_cast<int>(map.line.size()) ? n : n - 1;
        out.reserve(static_cast<std::size_t>(std::max(segments, 0)));
        for (int r = 0; r < segments; ++r) {
            const MapPoint& a = points[static_cast<std::size_t>(r)];
            const MapPoint& b = points[static_cast<std::size_t>((r + 1) % n)];
            out.push_back({frame.px(a), frame.py(a), frame.px(b), frame.py(b), colour, r});
        }
    };
    strokes(map.middle, 8, picture.road);
    if (reference) strokes(*reference, 6, picture.reference);

    std::int32_t slowest = m[0][SPEED], fastest = m[0][SPEED];
    for (int r = 1; r < N; ++r) {
        slowest = std::min(slowest, m[r][SPEED]);
        fastest = std::max(fastest, m[r][SPEED]);
    }
    // Colour 0 only holds the place; the loop below sets each stroke's colour from the speed at
    // the record where it begins.
    strokes(map.line, 0, picture.line);
    for (MapPicture::Stroke& s : picture.line) {
        // Converted to double before subtracting, so that large raw values cannot overflow. A lap
        // at one constant speed gets share 0, the slowest band.
        const double share = fastest > slowest ? (double(m[s.record][SPEED]) - slowest) / (double(fastest) - slowest) : 0;
        // Five equal bands: share 0.5 falls in band 2, and the fastest record's 5 is brought back
        // to 4.
        s.colour = SPEED_BAND_COLOURS[std::clamp(static_cast<int>(share * 5), 0, 4)];
    }

    // The tick crosses the line at the start, 12 pixels long.
    const MapPoint& before = map.line[static_cast<std::size_t>(N - 1)];
    const MapPoint& after = map.line[1];
    const MapPoint& start = map.line[0];
    // The direction at the start is taken from its two neighbours, the last record and the second,
    // as they lie on the screen.
    double dx = frame.px(after) - frame.px(before), dy = frame.py(after) - frame.py(before);
    const double length = std::hypot(dx, dy);
    // If the neighbours fall on one spot, dx and dy stay zero and the tick shrinks to a point.
    if (length > 0) {
        dx /= length;
        dy /= length;
    }
    const double sx = frame.px(start), sy = frame.py(start);
    // (-dy, dx) is the direction turned a quarter. For a line running right on the screen, the
    // tick goes from 6 pixels below the start to 6 above.
    picture.start_tick = {sx - dy * 6, sy + dx * 6, sx + dy * 6, sy - dx * 6, 15, 0};

    for (std::size_t i = 0; i < corners.size(); ++i) {
        const int apex = corners[i].apex;
        // A corner outside the records drawn gets no label, but the others keep their numbers:
        // without the second, the third is still 3.
        if (apex < 0 || apex >= N) continue;
        const MapPoint& p = map.line[static_cast<std::size_t>(apex)];
        picture.corners.push_back({frame.px(p), frame.py(p), static_cast<int>(i) + 1});
    }
    return picture;
}

MapPicture map_picture_in(const LapMap& map, const MTRX& m, int N, const MapRect& rect,
                          const std::vector<MapPoint>* reference) {
    // At zoom 1 the record to zoom about is not used, so 0 will do. The reference goes into the
    // fit too, so that it stays inside the rectangle.
    return map_picture(map, m, N, fit_map(map, rect, 1, 0, reference), find_corners(m, N), reference);
}

// Distances are measured in pixels, as x and y are. Of equally near records the first wins, and a
// map without points gives 0.
int nearest_record(const LapMap& map, const MapFrame& frame, double x, double y) {
    int best = 0;
    double best_d = 1e300;
    for (std::size_t r = 0; r < map.line.size(); ++r) {
        const double d = std::hypot(frame.px(map.line[r]) - x, frame.py(map.line[r]) - y);
        if (d < best_d) {
            best_d = d;
            best = static_cast<int>(r);
        }
    }
    return best;
}

std::string map_svg(const MapPicture& picture, int width, int height) {
    static const char* const colours[16] = {"#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA",
                                            "#AA5500", "#AAAAAA", "#555555", "#5555FF", "#55FF55", "#55FFFF",
                                            "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};
    std::string svg = formatted("<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"map\" width=\"%d\" height=\"%d\" "
                                "viewBox=\"0 0 %d %d\">\n<rect width=\"%d\" height=\"%d\" fill=\"#000000\"/>\n",
                                width, height, width, height, width, height);
    const int n = static_cast<int>(picture.line.size());
    // SVG paints later groups over earlier ones, so the order of the calls below puts the line
    // over the road and the start tick over both.
    auto group = [&](const std::vector<MapPicture::Stroke>& strokes, const char* name, double stroke_width,
                     bool records) {
        if (strokes.empty()) return;
        svg += formatted("<g class=\"%s\" stroke-width=\"%g\" stroke-linecap=\"round\">\n", name, stroke_width);
        for (const MapPicture::Stroke& s : strokes) {
            svg += formatted("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\"", s.x1, s.y1, s.x2,
                             s.y2, colours[s.colour & 15]);
            // Both ends of the stroke, counted from 1. Of 400 strokes the last gets "400 1", as it
            // closes the lap.
            if (records) svg += formatted(" data-records=\"%d %d\"", s.record + 1, (s.record + 1) % n + 1);
            svg += "/>\n";
        }
        svg += "</g>\n";
    };
    group(picture.road, "road", 5, false);
    group(picture.reference, "reference", 1.5, false);
    group(picture.line, "line", 1.5, true);
    group({picture.start_tick}, "start", 2, false);
    if (!picture.corners.empty()) {
        svg += "<g class=\"corners\" fill=\"#FFFFFF\" font-family=\"monospace\" font-size=\"10\" "
               "text-anchor=\"middle\">\n";
        // Lifted 4 pixels so that the number stands above the apex, not on it.
        for (const MapPicture::Label& l : picture.corners)
            svg += formatted("<text x=\"%.1f\" y=\"%.1f\">%d</text>\n", l.x, l.y - 4, l.number);
        svg += "</g>\n";
    }
    svg += "</svg>\n";
    return svg;
}
