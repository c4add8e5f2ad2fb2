#pragma once
// The editor's message line: one line of news at the foot of the graph area,
// over the lower end of the cursor line, the "R" label and the finding marks.

#include <cstddef>

// The longest message the line holds; a longer one is cut there.
constexpr std::size_t MESSAGE_LINE_LENGTH = 61;

// A black bar from (139, 468) to (638, 477) and the text in white at
// (150, 469); the drawing state is left as it was found.
void draw_message_line(const char* text);
