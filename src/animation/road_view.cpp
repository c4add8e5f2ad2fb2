/*
 * Draws the road view of one animation frame: a grey strip, the road's lines running down from the
 * horizon, and a car that stays put while the road shifts sideways under it. road_geometry is
 * worked out first and gives the road's half width and offset. For a record, draw_road has
 * road_ends and clip turn the car's position into end points, then paints road, car and brake
 * lights in that order, later parts over earlier ones. No position is remembered between frames,
 * so a frame can show any record.
 */
#include "animation/road_view.h"

#include <cmath>
#include <span>
#include <vector>

#include "display/layout.h"
#include "platform/graphics.h"

using namespace dos;

namespace {

constexpr int BOTTOM = RoadLayout::bottom;  // bottom line of the view
constexpr int LEFT = RoadLayout::left;      // usable width of the strip
constexpr int RIGHT = RoadLayout::right;
constexpr int CENTRE = RoadLayout::horizon_centre.x;  // where the road meets the horizon

struct Point {
    int x, y;
};
using Outline = std::vector<Point>;

// One step of a car picture: outlines and fill seeds in one colour.
struct CarStep {
    // Serves as line colour, fill colour and the border at which the flood fill stops.
    int colour;
    std::vector<Outline> outlines;
    // A seed has to lie inside an outline without gaps, or the fill would spread over the road. A
    // step without seeds draws bare lines.
    std::vector<Point> seeds;
};

// Points are fixed screen pixels, and the steps are painted in order: a later one may cover part
// of an earlier one.
const std::vector<CarStep> OPEN_WHEEL = {
    {CYAN,
     {{{378, 448}, {369, 438}, {364, 439}, {376, 426}, {404, 426}, {416, 438}, {411, 438}, {402, 448}, {378, 448}}},
     {{390, 430}}},
    {DARKGRAY,
     {{{378, 458}, {372, 450}},
      {{402, 458}, {408, 450}},
      {{370, 470}, {410, 470}, {408, 462}, {393, 462}, {393, 458}, {402, 458}, {402, 448}, {378, 448}, {378, 458},
       {387, 458}, {387, 462}, {372, 462}, {370, 470}}},
     {{390, 460}}},
    {BLACK,
     {{{410, 433}, {412, 429}, {412, 423}, {411, 418}, {405, 418}, {404, 426}, {410, 433}},
      {{370, 433}, {368, 429}, {368, 423}, {369, 418}, {375, 418}, {376, 426}, {370, 433}}},
     {{370, 425}, {410, 425}}},
    {BLACK,
     {{{425, 463}, {427, 458}, {427, 447}, {425, 440}, {411, 440}, {409, 447}, {409, 457}, {411, 463}, {425, 463}},
      {{369, 463}, {371, 458}, {371, 447}, {369, 440}, {355, 440}, {353, 447}, {353, 457}, {355, 463}, {369, 463}}},
     {{360, 450}, {420, 450}}},
    {WHITE,
     {{{369, 440}, {385, 440}, {382, 430}, {388, 420}, {392, 420}, {398, 430}, {396, 440}, {411, 440}, {407, 445},
       {394, 445}, {394, 448}, {386, 448}, {386, 445}, {373, 445}, {369, 440}}},
     {{390, 430}}},
    {WHITE, {{{376, 424}, {404, 424}}}, {}},
};

const std::vector<CarStep> STOCK_CAR = {
    {BLACK, {{{358, 470}, {358, 446}, {422, 446}, {422, 470}, {358, 470}}}, {{390, 465}}},
    {WHITE,
     {{{362, 450}, {358, 444}, {360, 422}, {368, 403}, {390, 398}, {412, 403}, {420, 422}, {422, 444}, {418, 450},
       {362, 450}}},
     {{390, 430}}},
    {CYAN,
     {{{369, 403}, {373, 398}, {377, 397}, {403, 397}, {407, 398}, {413, 403}, {407, 399}, {407, 407}, {373, 407},
       {373, 399}, {367, 403}}},
     {{390, 400}}},
    {CYAN, {{{364, 422}, {370, 427}, {410, 427}, {416, 422}, {412, 438}, {368, 438}, {364, 422}}}, {{390, 432}}},
    {DARKGRAY,
     {{{408, 407}, {406, 400}, {412, 407}, {415, 416}, {408, 407}},
      {{372, 407}, {374, 400}, {368, 407}, {365, 416}, {372, 407}},
      {{406, 408}, {410, 426}, {370, 426}, {374, 408}, {406, 408}}},
     {{390, 410}, {409, 406}, {371, 406}}},
    {DARKGRAY, {{{358, 446}, {362, 451}, {418, 451}, {422, 446}, {419, 463}, {361, 463}, {358, 446}}}, {{390, 455}}},
};

void draw_car(const std::vector<CarStep>& car) {
    for (const CarStep& step : car) {
        setcolor(step.colour);
        for (const Outline& outline : step.outlines) {
            // The shape is not closed here: a table repeats the first point at the end where it
            // wants that last side.
            for (std::size_t k = 1; k < outline.size(); ++k)
                line(outline[k - 1].x, outline[k - 1].y, outline[k].x, outline[k].y);
        }
        // The fill comes after the step's outlines, as it needs its border on the screen.
        setfillstyle(SOLID_FILL, step.colour);
        for (const Point& seed : step.seeds) floodfill(seed.x, seed.y, step.colour);
    }
}

// The cars' brake lights, lit while the car brakes hard.
constexpr ScreenRect OPEN_WHEEL_LIGHTS[] = {{387, 450, 393, 455}};
constexpr ScreenRect STOCK_CAR_LIGHTS[] = {{368, 443, 376, 448}, {404, 443, 412, 448}};

void light(std::span<const ScreenRect> lights) {
    for (const ScreenRect& r : lights) {
        setfillstyle(SOLID_FILL, LIGHTRED);
        bar(r);
        // The edge is drawn after the fill, which covers the same rectangle and would hide it.
        setcolor(RED);
        rectangle(r);
    }
}

ScreenPoint screen_point(RoadPoint p) { return {p.x, p.y}; }

// A line leaving the strip ends on its side, where it crosses x 140 or 637
// on its way from the horizon centre.
RoadPoint clip(float x) {
    if (x < LEFT) {
        // The share of the line that lies outside the strip, times 130, is how far above the
        // bottom it ends. An x just outside ends close to the bottom, a very distant one nearly
        // 130 lines up.
        const double y = BOTTOM - std::ceil((LEFT - x) * 130 / (CENTRE - x));
        return {LEFT, static_cast<int>(y)};
    }
    if (x > RIGHT) {
        // Between 637 and 638 the share is slightly negative and ceil brings it to 0, so the line
        // still ends at the bottom.
        const double y = BOTTOM - std::ceil((x - 638) * 130 / (x - CENTRE));
        return {RIGHT, static_cast<int>(y)};
    }
    return {static_cast<int>(x), BOTTOM};
}

// Records past the last used one read as zeros.
std::int32_t raw_speed(const MTRX& m, int k, int N) { return k >= 0 && k < N && k < RECORDS ? m[k][SPEED] : 0; }

}  // namespace

RoadGeometry road_geometry(const MTRX& race, int N, int MAX, int MIN) {
    // Both start at 0, so a range taken from the table includes position 0 even if the car stays
    // to one side of it.
    float maxpos = 0, minpos = 0;
    if (MAX == 0 && MIN == 0) {
        for (int a = 0; a <= N - 2 && a < RECORDS; ++a) {
            const float pos = static_cast<float>(race[a][POSITION] / 1000.0);
            if (pos > maxpos) maxpos = pos;
            if (pos < minpos) minpos = pos;
        }
    } else {
        // Presets count in steps of 2000 raw units.
        maxpos = 2.0f * static_cast<float>(MAX);
        minpos = 2.0f * static_cast<float>(MIN);
    }
    RoadGeometry g;
    // Presets MAX 5 and MIN 0 give a range of 0 to 10: w comes from (5 + 35) * 1.9 = 76 and ctr
    // from 5 * 1.9 = 9.5.
    g.w = static_cast<float>(CEIL(((maxpos - minpos) / 2 + 35) * 1.9));
    g.ctr = static_cast<float>(CEIL((maxpos + minpos) / 2 * 1.9));
    return g;
}

RoadEnds road_ends(const RoadGeometry& g, float pos) {
    // The road shifts 2 pixels for each unit of pos, to the right as pos grows. With w 76, ctr 0
    // and pos 10 the edges head for CENTRE - 56 and CENTRE + 96 before clipping.
    const float p = 2 * pos;
    const float up = std::ceil(p);
    const float nearest = static_cast<float>(CEIL(p));
    const float w = g.w, ctr = g.ctr;
    RoadEnds e;
    e.left = clip((CENTRE - w - ctr) + up);
    e.right = clip((CENTRE + w - ctr) + up);
    e.centre = clip(nearest + (CENTRE - ctr));
    // Half of w puts the lane lines midway between the centre line and the edges.
    e.lane_left = clip(nearest + ((CENTRE - ctr) - w / 2));
    e.lane_right = clip(nearest + ((CENTRE - ctr) + w / 2));
    return e;
}

bool brake_lights(const MTRX& m, int i, int N, GameCode type) {
    // Record i + 2 must still be a used one: past N the speed reads as 0, and the lights would
    // come on at the end of the table.
    if (N - i < 3) return false;
    // In raw units of 0.0017 mph: a drop of more than 2.55 mph for INDYCAR2, 2.04 mph otherwise.
    const std::int32_t threshold = type == GameCode::INDYCAR2 ? 1500 : 1200;
    return static_cast<std::int64_t>(raw_speed(m, i, N)) - raw_speed(m, i + 2, N) > threshold;
}

void draw_road(const RoadGeometry& g, const MTRX& m, int i, int N, GameCode type) {
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    // Wipes the previous frame's road and car.
    bar(RoadLayout::strip);
    setcolor(WHITE);

    const float pos = i >= 0 && i < RECORDS ? static_cast<float>(m[i][POSITION] / 1000.0) : 0.0f;
    const RoadEnds e = road_ends(g, pos);

    setlinestyle(SOLID_LINE, 0, 1);
    line(RoadLayout::horizon_left, RoadLayout::horizon_right);
    line(RoadLayout::horizon_left, screen_point(e.left));
    line(RoadLayout::horizon_right, screen_point(e.right));

    setlinestyle(DASHED_LINE, 0, 1);
    line(RoadLayout::horizon_centre, screen_point(e.centre));
    if (type != GameCode::INDYCAR2) {
        line(RoadLayout::lane_left_start, screen_point(e.lane_left));
        line(RoadLayout::lane_right_start, screen_point(e.lane_right));
    }
    // Back to solid before the car is drawn: the fill would leak through the gaps of a dashed
    // outline.
    setlinestyle(SOLID_LINE, 0, 1);

    if (type == GameCode::INDYCAR2) {
        draw_car(OPEN_WHEEL);
        if (brake_lights(m, i, N, type)) light(OPEN_WHEEL_LIGHTS);
    } else {
        draw_car(STOCK_CAR);
        if (brake_lights(m, i, N, type)) light(STOCK_CAR_LIGHTS);
    }
}
