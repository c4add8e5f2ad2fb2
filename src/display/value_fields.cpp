#include "display/value_fields.h"

#include "platform/graphics.h"

using namespace dos;

namespace {

// The cur. and new lines of one quantity share a cleared rectangle; the
// labels are in the colour of the quantity's curve.
struct ValueField {
    int field;
    int top;
    int colour;
};
constexpr ValueField value_fields[3] = {{POSITION, 280, WHITE}, {SPEED, 320, YELLOW}, {CORIOLIS, 360, CYAN}};

const ValueField& value_field(int field) {
    for (const auto& f : value_fields)
        if (f.field == field) return f;
    return value_fields[2];
}

// The label of a value field's second line: "ref :" or "new :".
void label_second_line(const ValueField& f, bool reference) {
    setfillstyle(SOLID_FILL, BLACK);
    bar(16, f.top + 10, 54, f.top + 17);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(f.colour);
    outtextxy(16, f.top + 10, reference ? "ref :" : "new :");
}

void clear_fields() {
    setfillstyle(SOLID_FILL, BLACK);
    for (const auto& f : value_fields) bar(55, f.top, 130, f.top + 20);
}

}  // namespace

void draw_value_fields(const MTRX& table, const MTRX* reference, int X) {
    clear_fields();
    for (const auto& f : value_fields) label_second_line(f, reference != nullptr);
    setcolor(LIGHTGRAY);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(RIGHT_TEXT, TOP_TEXT);
    if (X < 1 || X > RECORDS) return;
    char text[16];
    for (const auto& f : value_fields) {
        Gcvt(table[X - 1][f.field] * FACTOR[f.field], text);
        outtextxy(120, f.top, text);
        if (!reference) continue;
        Gcvt((*reference)[X - 1][f.field] * FACTOR[f.field], text);
        outtextxy(120, f.top + 10, text);
    }
}

void clear_value_fields() {
    clear_fields();
    for (const auto& f : value_fields) label_second_line(f, false);
}

void free_new_line(int field) {
    const ValueField& f = value_field(field);
    setfillstyle(SOLID_FILL, BLACK);
    bar(55, f.top + 10, 130, f.top + 20);
    label_second_line(f, false);
}

// An edit's text and underline start here, clear of the label.
constexpr int NEW_LINE_LEFT = 64;

NumberField new_line_entry(int field) { return {NEW_LINE_LEFT, value_field(field).top + 10, 8, true, false}; }

void underline_new_line(int field) {
    const int y = value_field(field).top + 10;
    line(NEW_LINE_LEFT, y + 9, 128, y + 9);
}

void draw_new_line_value(int field, double value) {
    const int y = value_field(field).top + 10;
    setfillstyle(SOLID_FILL, BLACK);
    bar(60, y, 130, y + 10);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(LIGHTGRAY);
    char text[16];
    Gcvt(value, text);
    outtextxy(NEW_LINE_LEFT, y, text);
    underline_new_line(field);
}
