// The title screen: the logo, the games served, credits and the trademark
// notice. Drawn once onto the cleared screen; it waits for nothing.
#include "title/intro.h"

#include <vector>

#include "display/layout.h"
#include "platform/graphics.h"

using namespace dos;

namespace {

constexpr int BASELINE = 180;

// Letters are designed upright, u to the right and v up from the baseline,
// with vertical, horizontal and 45-degree edges only. Leaning them by half of
// v gives the logo's slant: verticals rise 2 pixels per pixel right, and the
// 45-degree cuts become the two bevel steepnesses. Every v is even so each
// corner lands on a whole pixel.
struct Point {
    int u, v;
};

struct Letter {
    int left;                  // x of the letter's origin on the baseline
    std::vector<Point> outline;
    Point seed;                // any point inside
};

int sx(const Letter& l, Point p) { return l.left + p.u + p.v / 2; }
int sy(Point p) { return BASELINE - p.v; }

void draw_letter(const Letter& l) {
    const auto& o = l.outline;
    moveto(sx(l, o[0]), sy(o[0]));
    for (std::size_t i = 1; i < o.size(); ++i)
        linerel(sx(l, o[i]) - sx(l, o[i - 1]), sy(o[i]) - sy(o[i - 1]));
    lineto(sx(l, o[0]), sy(o[0]));
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    floodfill(sx(l, l.seed), sy(l.seed), DARKGRAY);
}

// T stands 150 tall with stems 50 thick; its arm reaches over the a and r.
// The small letters are 70 tall with strokes 20 thick, and stay below the
// credit lines in the upper right.
const std::vector<Letter>& logo() {
    static const std::vector<Letter> letters = {
        // T
        {15,
         {{10, 150}, {230, 150}, {240, 140}, {240, 110}, {230, 100}, {145, 100}, {145, 10}, {135, 0},
          {105, 0}, {95, 10}, {95, 100}, {20, 100}, {0, 120}, {0, 140}},
         {120, 50}},
        // a: a closed bowl beside the stem, its counter opened by a slot
        {178,
         {{10, 70}, {46, 70}, {46, 50}, {20, 50}, {20, 20}, {56, 20}, {56, 70}, {66, 70}, {76, 60},
          {76, 10}, {66, 0}, {10, 0}, {0, 10}, {0, 60}},
         {66, 30}},
        // r
        {272,
         {{10, 70}, {54, 70}, {64, 60}, {54, 50}, {20, 50}, {20, 0}, {0, 0}, {0, 60}},
         {10, 30}},
        // v
        {352,
         {{10, 70}, {20, 70}, {20, 46}, {38, 28}, {56, 46}, {56, 70}, {66, 70}, {76, 60}, {76, 30},
          {46, 0}, {30, 0}, {0, 30}, {0, 60}},
         {38, 10}},
        // i
        {446,
         {{10, 70}, {20, 70}, {20, 0}, {0, 0}, {0, 60}},
         {10, 30}},
        // k: stem, an arm up and a leg down, notched where they meet it
        {484,
         {{10, 70}, {20, 70}, {20, 44}, {46, 70}, {66, 70}, {66, 60}, {46, 40}, {66, 20}, {66, 0}, {46, 0},
          {46, 4}, {20, 30}, {20, 0}, {0, 0}, {0, 60}},
         {10, 30}},
    };
    return letters;
}

const char* const GAMES[3] = {"IndyCar Racing II", "NASCAR Racing", "NASCAR Racing 2"};

const char* const NOTICE[6] = {
    "IndyCar Racing II, NASCAR Racing and NASCAR Racing 2 are trademarks of",
    "their respective owners. NASCAR is a registered trademark of its",
    "sanctioning body, and IndyCar is a trademark of its respective owner.",
    "Tarvik is an independent project. It is not affiliated with, sponsored",
    "or endorsed by the makers of these games or by any trademark holder.",
    "The games themselves are needed to make use of it.",
};

}  // namespace

void Intro() {
    setlinestyle(SOLID_LINE, 0, 1);
    setcolor(DARKGRAY);
    for (const Letter& l : logo()) draw_letter(l);

    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    outtextxy(TitleLayout::version, "version 4.0  -  for");

    // Blue first, cyan 2 pixels up and left: the blue shows as a shadow.
    setcolor(BLUE);
    for (int i = 0; i < 3; ++i)
        outtextxy(line_below(TitleLayout::first_game_shadow, i, TitleLayout::game_step), GAMES[i]);
    setcolor(CYAN);
    for (int i = 0; i < 3; ++i) outtextxy(line_below(TitleLayout::first_game, i, TitleLayout::game_step), GAMES[i]);

    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(DARKGRAY);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    outtextxy(TitleLayout::by, "by");
    for (int i = 0; i < 6; ++i) outtextxy(line_below(TitleLayout::notice, i), NOTICE[i]);
    outtextxy(TitleLayout::tagline, "a free racing-line editor");

    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    outtextxy(TitleLayout::maker, "Tarvik project");

    line(TitleLayout::rule);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
}
