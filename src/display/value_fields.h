#pragma once
// The three value fields of the status panel: position, speed and coriolis
// of the cursor's record, each with a cur. line and a second line that shows
// the reference's value ("ref :") or takes an edit ("new :").

#include "data/mtrx.h"
#include "display/number_entry.h"

// Clears the fields and shows record X of `table` on their cur. lines, and
// record X of `reference`, if there is one, on their second lines, labelled
// "ref :" ("new :" otherwise). Only the labels for an X outside the table.
void draw_value_fields(const MTRX& table, const MTRX* reference, int X);
// The fields cleared and every second line labelled "new :".
void clear_value_fields();
// An edit of the field takes its second line: whatever it showed gives way,
// and the line is labelled "new :" again.
void free_new_line(int field);
// Where typed entry reads the field's new value: its second line, eight
// characters with a point (the letters refused silently).
NumberField new_line_entry(int field);
// The field's second line underlined, where an edit types or steps.
void underline_new_line(int field);
// The adjust mode's value on the field's second line, underlined.
void draw_new_line_value(int field, double value);
