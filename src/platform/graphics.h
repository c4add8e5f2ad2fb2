#pragma once
// BGI-style graphics over one 640x480 16-colour framebuffer.

#include "platform/framebuffer.h"

namespace dos {

// Drivers, modes and results
constexpr int VGA = 9;
constexpr int VGAHI = 2;
constexpr int grOk = 0;
constexpr int grNotDetected = -2;

// Colours of the default palette
enum Colour {
    BLACK = 0, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHTGRAY,
    DARKGRAY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN, LIGHTRED, LIGHTMAGENTA, YELLOW, WHITE
};

constexpr int SOLID_FILL = 1;
constexpr int SOLID_LINE = 0;
constexpr int DASHED_LINE = 3;
constexpr int DEFAULT_FONT = 0;
constexpr int HORIZ_DIR = 0;
// Text justification
constexpr int LEFT_TEXT = 0;
constexpr int CENTER_TEXT = 1;
constexpr int RIGHT_TEXT = 2;
constexpr int BOTTOM_TEXT = 0;
constexpr int TOP_TEXT = 2;

// The settings that the drawing calls use: colours, line pattern, text size
// and justification, the current position.
struct DrawingState {
    int colour = WHITE;
    int fill_colour = WHITE;  // bars and flood fills are solid whatever the pattern
    unsigned line_pattern = 0xFFFF;
    int text_size = 1;
    int h_just = LEFT_TEXT;
    int v_just = TOP_TEXT;
    int cx = 0;
    int cy = 0;
};
// For a drawing that leaves the settings as it found them.
DrawingState drawing_state();
void set_drawing_state(const DrawingState& state);

void initgraph(int* driver, int* mode, const char* path);
int graphresult();
const char* grapherrormsg(int code);
void closegraph();
void cleardevice();

void setcolor(int colour);
int getcolor();
void setfillstyle(int pattern, int colour);
void setlinestyle(int style, unsigned pattern, int thickness);
void settextstyle(int font, int direction, int size);
void settextjustify(int horizontal, int vertical);

void bar(int left, int top, int right, int bottom);
void rectangle(int left, int top, int right, int bottom);
void line(int x1, int y1, int x2, int y2);
void moveto(int x, int y);
void lineto(int x, int y);
void linerel(int dx, int dy);
int getx();
int gety();
void putpixel(int x, int y, int colour);
int getpixel(int x, int y);
void floodfill(int x, int y, int border);
void outtextxy(int x, int y, const char* text);
int textwidth(const char* text);
int textheight(const char* text);

// The screen as drawn so far.
const Framebuffer& framebuffer();

// Hands the framebuffer to the host if it changed since the last call. The
// calls that wait (getch, kbhit, delay, sleep) call it, and nothing else does.
void present();

}  // namespace dos
