#include "data/demo_game.h"

#include <algorithm>
#include <cmath>

#include "data/lp_codec.h"
#include "data/txt_format.h"

namespace {

constexpr double SPACING = 3.325;  // metres per record
constexpr double PI = 3.14159265358979323846;
constexpr double MS_PER_MPH = 1.6093 / 3.6;
constexpr double MAX_FEET_A_RECORD = 2;

LayoutPiece straight(double metres) { return {metres, 0, 0}; }
LayoutPiece turn(double degrees, double radius) { return {0, degrees, radius}; }

double metres_of(const LayoutPiece& p) { return p.radius > 0 ? p.radius * std::abs(p.degrees) * PI / 180 : p.metres; }

// Where a layout ends and which way it heads (radians), started at (0, 0)
// heading east; the turns as circular arcs.
struct Pose {
    double x = 0, y = 0, heading = 0;
};
Pose end_of(const std::vector<LayoutPiece>& layout) {
    Pose p;
    for (const LayoutPiece& piece : layout) {
        if (piece.radius <= 0) {
            p.x += piece.metres * std::cos(p.heading);
            p.y += piece.metres * std::sin(p.heading);
            continue;
        }
        const double side = piece.degrees > 0 ? 1 : -1;  // the centre is to the left of a left turn
        const double cx = p.x - side * piece.radius * std::sin(p.heading);
        const double cy = p.y + side * piece.radius * std::cos(p.heading);
        p.heading += piece.degrees * PI / 180;
        p.x = cx + side * piece.radius * std::sin(p.heading);
        p.y = cy - side * piece.radius * std::cos(p.heading);
    }
    return p;
}

// The layout with straights a and b lengthened or shortened, as little as
// it takes, so that its end meets its start. With the two straights
// parallel only the gap along them can be taken up; the layouts that use
// such a pair are symmetric across it.
std::vector<LayoutPiece> closed(std::vector<LayoutPiece> layout, int a, int b) {
    double heading_a = 0, heading_b = 0, heading = 0;
    for (int i = 0; i < static_cast<int>(layout.size()); ++i) {
        if (i == a) heading_a = heading;
        if (i == b) heading_b = heading;
        heading += layout[static_cast<std::size_t>(i)].degrees * PI / 180;
    }
    const Pose gap = end_of(layout);
    const double ax = std::cos(heading_a), ay = std::sin(heading_a), bx = std::cos(heading_b), by = std::sin(heading_b);
    const double det = ax * by - bx * ay;
    double da = 0, db = 0;
    if (std::abs(det) > 1e-9) {
        da = (-gap.x * by + bx * gap.y) / det;
        db = (-ax * gap.y + ay * gap.x) / det;
    } else {
        const double along = -(gap.x * ax + gap.y * ay);
        const double same = ax * bx + ay * by > 0 ? 1 : -1;
        da = along / 2;
        db = same * along / 2;
    }
    layout[static_cast<std::size_t>(a)].metres += da;
    layout[static_cast<std::size_t>(b)].metres += db;
    return layout;
}

// How a kind of track is driven.
struct Model {
    std::vector<LayoutPiece> layout;
    double top_mph;     // flat out on the straights
    double grip;        // lateral acceleration the car holds, m/s^2
    double brake;       // m/s^2
    double power;       // W/kg: acceleration = power / v, capped below
    double width_ft;    // how far the line swings either side of the centre
    double turn_radius; // a turn this tight takes the whole width
    double pit_mph;
};

struct Shape {
    std::string trkid, name;
    Model model;
    bool exports;
};

std::vector<Shape> shapes() {
    return {
        // A 2.5-mile tri-oval: two long banked turns and a bent front stretch.
        {"daytona", "Daytona",
         {closed({straight(420), turn(19, 1200), straight(420), turn(170.5, 300), straight(1000), turn(170.5, 300)}, 0, 2),
          192, 23, 9, 150, 30, 600, 55},
         true},
        // A 1.5-mile quad oval.
        {"atlanta", "Atlanta",
         {closed({straight(330), turn(12, 900), turn(-4, 900), straight(250), turn(172, 230), straight(620), turn(180, 255)}, 0, 3),
          196, 27, 9, 150, 28, 450, 55},
         false},
        // A half-mile bowl: short straights, tight steep turns.
        {"bristol", "Bristol",
         {closed({straight(185), turn(180, 92), straight(185), turn(180, 92)}, 0, 2), 132, 32, 12, 150, 20, 180, 35},
         false},
        // A road course, turning right: slow corners, esses, a chicane, a carousel.
        {"watglen", "Watkins Glen",
         {closed({straight(420), turn(-115, 40), straight(80), turn(20, 160), turn(-45, 150), turn(20, 200), straight(260),
           straight(700), turn(-40, 35), turn(40, 35), turn(-25, 35), straight(240), turn(-110, 110), straight(380),
           turn(-60, 55), straight(260), turn(45, 120), turn(-35, 90), straight(160), turn(-55, 60), straight(180)}, 7, 13),
          172, 18, 12, 150, 16, 120, 45},
         false},
    };
}

double length_of(const std::vector<LayoutPiece>& layout) {
    double length = 0;
    for (const LayoutPiece& p : layout) length += metres_of(p);
    return length;
}

int records_of(const Model& m) { return static_cast<int>(std::lround(length_of(m.layout) / SPACING)); }

// The centre line's curvature (1/m, positive to the left) at each record:
// the turning of the record's own stretch of layout, over one record
// spacing, so that the records turn by exactly the layout's full turn.
std::vector<double> curvature(const Model& m, int N) {
    const double step = length_of(m.layout) / N;  // the records' spacing along the layout
    std::vector<double> k(static_cast<std::size_t>(N), 0.0);
    double at = 0;
    for (const LayoutPiece& p : m.layout) {
        const double metres = metres_of(p);
        if (p.radius > 0) {
            const double value = (p.degrees > 0 ? 1 : -1) / p.radius;
            // Record i stands for the stretch from i to i + 1 record spacings.
            const int first = static_cast<int>(std::floor(at / step));
            const int last = std::min(N - 1, static_cast<int>(std::floor((at + metres) / step)));
            for (int i = first; i <= last; ++i) {
                const double overlap = std::min(at + metres, (i + 1) * step) - std::max(at, i * step);
                if (overlap > 0) k[static_cast<std::size_t>(i)] += value * overlap / SPACING;
            }
        }
        at += metres;
    }
    return k;
}

// A moving average over 2h + 1 records around the closed lap.
std::vector<double> smooth(const std::vector<double>& v, int h) {
    const int N = static_cast<int>(v.size());
    std::vector<double> out(v.size());
    double sum = 0;
    for (int j = -h; j <= h; ++j) sum += v[static_cast<std::size_t>(((j % N) + N) % N)];
    for (int i = 0; i < N; ++i) {
        out[static_cast<std::size_t>(i)] = sum / (2 * h + 1);
        sum += v[static_cast<std::size_t>((i + h + 1) % N)] - v[static_cast<std::size_t>(((i - h) % N + N) % N)];
    }
    return out;
}

// Speeds (m/s) under the grip limit of each record, then limited by braking
// before and acceleration after each slow place, around the closed lap.
std::vector<double> speeds(const Model& m, const std::vector<double>& k, const std::vector<double>& cap) {
    const int N = static_cast<int>(k.size());
    std::vector<double> v(k.size());
    for (int i = 0; i < N; ++i) {
        const double a = std::abs(k[static_cast<std::size_t>(i)]);
        double limit = std::min(m.top_mph * MS_PER_MPH, cap[static_cast<std::size_t>(i)]);
        if (a > 0) limit = std::min(limit, std::sqrt(m.grip / a));
        v[static_cast<std::size_t>(i)] = limit;
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < N; ++i) {
            const double prev = v[static_cast<std::size_t>((i + N - 1) % N)];
            const double accel = std::min(6.0, m.power / std::max(prev, 1.0));
            auto& here = v[static_cast<std::size_t>(i)];
            here = std::min(here, std::sqrt(prev * prev + 2 * accel * SPACING));
        }
        for (int i = N - 1; i >= 0; --i) {
            const double next = v[static_cast<std::size_t>((i + 1) % N)];
            auto& here = v[static_cast<std::size_t>(i)];
            here = std::min(here, std::sqrt(next * next + 2 * m.brake * SPACING));
        }
    }
    return v;
}

// The racing line across the road (feet, positive to the right): out wide
// where each corner begins and ends, in at its middle, the apex, moving
// smoothly between these points around the lap.
std::vector<double> racing_line(const Model& m, const std::vector<double>& k) {
    const int N = static_cast<int>(k.size());
    struct Anchor {
        double at, feet;
    };
    std::vector<Anchor> anchors;
    for (int i = 0; i < N;) {
        if (k[static_cast<std::size_t>(i)] == 0) {
            ++i;
            continue;
        }
        const double sign = k[static_cast<std::size_t>(i)] > 0 ? 1 : -1;
        double sharpest = 0;
        int j = i;
        for (; j < N && k[static_cast<std::size_t>(j)] * sign > 0; ++j)
            sharpest = std::max(sharpest, std::abs(k[static_cast<std::size_t>(j)]));
        // The line crosses the road between a corner's ends and its middle;
        // a short corner takes less of the road, so that the car moves at
        // most about 2 ft sideways a record (the smooth step between two
        // points half a corner apart is at its steepest 1.5 times their mean
        // slope).
        const double depth =
            std::min(m.width_ft * std::tanh(sharpest * m.turn_radius), MAX_FEET_A_RECORD * (j - i) / 6);
        // A left turn (positive) has its outside on the right.
        anchors.push_back({static_cast<double>(i), sign * depth});
        anchors.push_back({(i + j) / 2.0, -sign * depth});
        anchors.push_back({static_cast<double>(j), sign * depth});
        i = j;
    }
    // Corners that follow each other at once share their meeting point.
    std::vector<Anchor> merged;
    for (const Anchor& a : anchors) {
        if (!merged.empty() && a.at - merged.back().at < 4) {
            merged.back() = {(merged.back().at + a.at) / 2, (merged.back().feet + a.feet) / 2};
            continue;
        }
        merged.push_back(a);
    }
    std::vector<double> line(k.size(), 0.0);
    if (merged.empty()) return line;
    for (std::size_t n = 0; n < merged.size(); ++n) {
        const Anchor a = merged[n];
        Anchor b = merged[(n + 1) % merged.size()];
        if (b.at <= a.at) b.at += N;  // around the lap to the first corner
        for (int i = static_cast<int>(std::ceil(a.at)); i < b.at; ++i) {
            const double t = (i - a.at) / (b.at - a.at);
            line[static_cast<std::size_t>(i % N)] = a.feet + (b.feet - a.feet) * t * t * (3 - 2 * t);
        }
    }
    return smooth(line, 4);
}

std::int32_t raw(double display, double factor) { return CEIL(display / factor); }

// A smooth step from 0 to 1 between records a and b.
double ramp(int i, int a, int b) {
    if (i <= a) return 0;
    if (i >= b) return 1;
    const double t = static_cast<double>(i - a) / (b - a);
    return t * t * (3 - 2 * t);
}

Tables lines(const Shape& shape) {
    const Model& m = shape.model;
    const int N = records_of(m);
    const std::vector<double> k = smooth(curvature(m, N), 6);  // turns eased in and out
    const std::vector<double> none(k.size(), 1e9);

    const std::vector<double> line = racing_line(m, curvature(m, N));

    // The pit lane lies inside the first part of the front straight. The car
    // moves across into it and back out over at least 2 records per foot
    // of road width, about a foot sideways a record.
    const int move = std::max(N / 40, static_cast<int>(std::ceil(2 * m.width_ft)));
    const int in = N / 40, lane_from = in + move, lane_to = lane_from + N / 20, out = lane_to + move;
    std::vector<double> pit_cap(k.size(), 1e9), pit_offset(k.size(), 0);
    for (int i = 0; i < N; ++i) {
        const double lane = ramp(i, in, lane_from) * (1 - ramp(i, lane_to, out));
        pit_offset[static_cast<std::size_t>(i)] = lane;
        if (i >= lane_from && i < lane_to) pit_cap[static_cast<std::size_t>(i)] = m.pit_mph * MS_PER_MPH;
    }
    const std::vector<double> race = speeds(m, k, none);
    const std::vector<double> pit = speeds(m, k, pit_cap);

    // Slot by slot: speed factor, how much of the line, a shift across the road.
    struct Variant {
        double speed, line, shift;
    };
    const Variant variants[11] = {
        {},
        {0.93, 0.8, 0.25},   // maxpanic: backs off, up the track
        {1.015, 1.1, 0},     // maxrace: the fastest line, a touch tighter
        {0.88, 0.6, -0.25},  // minpanic: slower still, down the track
        {0.97, 0.9, 0.1},    // minrace
        {0.45, 0.2, 0},      // pace: the pace laps near the centre
        {1.01, 0.7, 0.35},   // pass1: the outside lane
        {1.01, 0.7, -0.35},  // pass2: the inside lane
        {1.0, 1.0, 0},       // pit: the race line, into the pit lane
        {1.0, 1.0, 0},       // race
        {0.98, 0.95, 0.15},  // spot1
    };
    Tables t;
    for (int slot = 1; slot <= files_of_game(GameCode::NASCAR2); ++slot) {
        const Variant& v = variants[slot];
        auto table = new_table();
        for (int i = 0; i < N; ++i) {
            const auto u = static_cast<std::size_t>(i);
            double mph = (slot == 8 ? pit[u] : race[u]) / MS_PER_MPH * v.speed;
            double feet = line[u] * v.line + v.shift * m.width_ft;
            if (slot == 8) feet = feet * (1 - pit_offset[u]) - 1.6 * m.width_ft * pit_offset[u];
            // The coriolis value follows the curvature: the sideways
            // acceleration (m/s^2) of the car at its speed, signed by the turn.
            const double ms = mph * MS_PER_MPH;
            const double coriolis = ms * ms * k[u];
            (*table)[u] = {raw(mph, SPEED_FACTOR), raw(coriolis, CORIOLIS_FACTOR), raw(feet, POSITION_FACTOR)};
        }
        t[static_cast<std::size_t>(slot)] = std::move(table);
    }
    return t;
}

const Shape* find(const std::string& trkid) {
    static const std::vector<Shape> all = shapes();
    for (const Shape& s : all)
        if (s.trkid == trkid) return &s;
    return nullptr;
}

}  // namespace

std::vector<DemoTrack> demo_tracks() {
    std::vector<DemoTrack> tracks;
    for (const Shape& s : shapes()) tracks.push_back({s.trkid, s.name, records_of(s.model), s.exports});
    return tracks;
}

std::vector<LayoutPiece> demo_layout(const DemoTrack& track) {
    const Shape* s = find(track.trkid);
    return s ? s->model.layout : std::vector<LayoutPiece>{};
}

Tables demo_lines(const DemoTrack& track) {
    const Shape* s = find(track.trkid);
    return s ? lines(*s) : Tables{};
}

DemoGame demo_game() {
    DemoGame game;
    game.directories = {"tarvik", "tracks"};
    game.files.push_back({"nascar2.exe", "MZ sample game marker for the Tarvik editor\r\n"});
    for (const DemoTrack& track : demo_tracks()) {
        const std::string dir = "tracks/" + track.trkid;
        game.directories.push_back(dir);
        game.files.push_back({dir + "/" + track.trkid + ".txt",
                              track.name + "\r\nA sample track: its racing lines come from a simple model.\r\n"});
        const Tables t = demo_lines(track);
        if (track.exports) game.directories.push_back(dir + "/tarvik");
        for (int slot = 1; slot <= files_of_game(GameCode::NASCAR2); ++slot) {
            game.files.push_back({dir + "/" + filenames[slot], encode_lp(*t[slot], track.N)});
            if (track.exports)
                game.files.push_back({dir + "/tarvik/" + filenames2[slot], to_crlf(format_txt(*t[slot], track.N))});
        }
    }
    return game;
}
