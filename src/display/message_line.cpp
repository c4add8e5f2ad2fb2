/*
 * Blanks the strip, writes the text cut to fit, then restores the caller's drawing state.
 */
#include "display/message_line.h"

#include <cstring>

#include "display/layout.h"
#include "platform/graphics.h"

void draw_message_line(const char* text) {
    char line[MESSAGE_LINE_LENGTH + 1] = {};
    // A cut text gets no terminator from strncpy; the zeroed last byte ends it. 61 cells of 8
    // pixels from x 150 reach 638.
    std::strncpy(line, text, MESSAGE_LINE_LENGTH);
    const dos::DrawingState before = dos::drawing_state();
    dos::setfillstyle(dos::SOLID_FILL, dos::BLACK);
    bar(EditorLayout::message_line);
    dos::settextstyle(dos::DEFAULT_FONT, dos::HORIZ_DIR, 1);
    dos::settextjustify(dos::LEFT_TEXT, dos::TOP_TEXT);
    dos::setcolor(dos::WHITE);
    outtextxy(EditorLayout::message_text, line);
    dos::set_drawing_state(before);
}
