/*
 * The settings stay in the graphics library's shared state, for the drawing calls that follow.
 */
#include "flow/dialogue.h"

#include "platform/graphics.h"

void strip_style() {
    dos::setcolor(dos::LIGHTGRAY);
    dos::setfillstyle(dos::SOLID_FILL, dos::BLACK);
    dos::settextstyle(dos::DEFAULT_FONT, dos::HORIZ_DIR, 1);
    dos::settextjustify(dos::LEFT_TEXT, dos::TOP_TEXT);
}
