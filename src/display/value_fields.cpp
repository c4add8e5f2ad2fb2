/*
 * Draws the position, speed and coriolis readings and prepares their second lines for an edit. One
 * table ties each quantity to its place and colour, and the functions either walk it whole or look
 * up a single row by field. A reading is the stored integer times the quantity's FACTOR, whereas
 * draw_new_line_value takes a value already in displayed units. An edit first calls free_new_line
 * to take the second line over from a reference, then types or steps its value there.
 */
#include "display/value_fields.h"

#include "display/layout.h"
#include "platform/graphics.h"

using namespace dos;

namespace {

// The cur. and new lines of one quantity share a cleared rectangle; the
// labels are in the colour of the quantity's curve.
struct ValueField {
    int field;
    ValueFieldLayout place;
    int colour;
};
// In the order drawn, which is not the order of the field numbers, so rows are found by
// value_field and not by index.
constexpr ValueField value_fields[3] = {{POSITION, EditorLayout::position_value, WHITE},
                                        {SPEED, EditorLayout::speed_value, YELLOW},
                                        {CORIOLIS, EditorLayout::coriolis_value, CYAN}};

const ValueField& value_field(int field) {
    for (const auto& f : value_fields)
        if (f.field == field) return f;
    // Any field other than POSITION and SPEED ends up at the coriolis row.
    return value_fields[2];
}

// The label of a value field's second line: "ref :" or "new :".
void label_second_line(const ValueField& f, bool reference) {
    setfillstyle(SOLID_FILL, BLACK);
    bar(f.place.second_label_clear());
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(f.colour);
    outtextxy(f.place.second_label(), reference ? "ref :" : "new :");
}

void clear_fields() {
    setfillstyle(SOLID_FILL, BLACK);
    for (const auto& f : value_fields) bar(f.place.values());
}

}  // namespace

void draw_value_fields(const MTRX& table, const MTRX* reference, int X) {
    clear_fields();
    for (const auto& f : value_fields) label_second_line(f, reference != nullptr);
    // These settings must follow the labels, since label_second_line leaves the text
    // left-justified and in the curve's colour.
    setcolor(LIGHTGRAY);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(RIGHT_TEXT, TOP_TEXT);
    // Records count from 1 and the table from 0, so X = 1 reads table[0]; outside the range the
    // fields stay blank with their labels drawn.
    if (X < 1 || X > RECORDS) return;
    char text[16];
    for (const auto& f : value_fields) {
        Gcvt(table[X - 1][f.field] * FACTOR[f.field], text);
        outtextxy(f.place.current_reading(), text);
        if (!reference) continue;
        Gcvt((*reference)[X - 1][f.field] * FACTOR[f.field], text);
        outtextxy(f.place.second_reading(), text);
    }
}

void clear_value_fields() {
    clear_fields();
    for (const auto& f : value_fields) label_second_line(f, false);
}

void free_new_line(int field) {
    const ValueField& f = value_field(field);
    setfillstyle(SOLID_FILL, BLACK);
    // Only the second line is cleared; the cur. reading stays visible during the edit.
    bar(f.place.second_value());
    label_second_line(f, false);
}

NumberField new_line_entry(int field) {
    const ScreenPoint entry = value_field(field).place.entry();
    return {entry.x, entry.y, 8, true, false};
}

void underline_new_line(int field) { line(value_field(field).place.entry_underline()); }

void draw_new_line_value(int field, double value) {
    const ValueFieldLayout& place = value_field(field).place;
    setfillstyle(SOLID_FILL, BLACK);
    bar(place.adjusted_value());
    // Left-justified at the entry point, so a stepped value starts where a typed one would, unlike
    // the right-justified readings.
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(LIGHTGRAY);
    char text[16];
    Gcvt(value, text);
    outtextxy(place.entry(), text);
    underline_new_line(field);
}
