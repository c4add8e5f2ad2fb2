// Placeholder: the rasteriser replaces this.
#include "platform/graphics.h"
#include "platform/host.h"
namespace dos {
namespace { Framebuffer fb; int result = 0; std::string error; std::uint64_t shown = ~0ull; }
void initgraph(int*, int*, const char*) { fb = Framebuffer{}; result = host().start_graphics(error) ? grOk : grNotDetected; }
int graphresult() { return result; }
const char* grapherrormsg(int) { return error.c_str(); }
void closegraph() { host().stop_graphics(fb); }
void cleardevice() {}
void setcolor(int) {}
int getcolor() { return 0; }
void setfillstyle(int, int) {}
void setlinestyle(int, unsigned, int) {}
void settextstyle(int, int, int) {}
void settextjustify(int, int) {}
void bar(int, int, int, int) {}
void rectangle(int, int, int, int) {}
void line(int, int, int, int) {}
void moveto(int, int) {}
void lineto(int, int) {}
void linerel(int, int) {}
int getx() { return 0; }
int gety() { return 0; }
void putpixel(int, int, int) {}
int getpixel(int x, int y) { return fb.at(x, y); }
void floodfill(int, int, int) {}
void outtextxy(int, int, const char*) {}
int textwidth(const char*) { return 0; }
int textheight(const char*) { return 8; }
const Framebuffer& framebuffer() { return fb; }
void present() { if (fb.generation != shown) { shown = fb.generation; host().present(fb); } }
}
