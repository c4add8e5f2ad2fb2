/*
 * Writes one message over a cleared strip at the foot of the graph area, then restores the
 * caller's drawing settings.
 */
#include "display/message_line.h"

#include <cstring>

#include "platform/graphics.h"

void draw_message_line(const char* text) {
    char line[MESSAGE_LINE_LENGTH + 1] = {};
    // Longer text is cut; the zeroed last byte still ends it, which strncpy alone would not.
    std::strncpy(line, text, MESSAGE_LINE_LENGTH);
    const dos::DrawingState before = dos::drawing_state();
    dos::setfillstyle(dos::SOLID_FILL, dos::BLACK);
    dos::bar(139, 468, 638, 477);
    dos::settextstyle(dos::DEFAULT_FONT, dos::HORIZ_DIR, 1);
    dos::settextjustify(dos::LEFT_TEXT, dos::TOP_TEXT);
    dos::setcolor(dos::WHITE);
    dos::outtextxy(150, 469, line);
    dos::set_drawing_state(before);
}
