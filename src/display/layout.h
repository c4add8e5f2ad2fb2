#pragma once
// Where everything stands on the 640x480 screens: each field, prompt strip
// and panel line by name, so that a place is written once and a new field
// is added here. Rectangles take both corners inclusive, as bar() and
// rectangle() do. A text anchor is where outtextxy() puts the text under
// the justification its drawing sets (left and top unless a comment says
// right). Where two screens clear the same field differently, each keeps
// its own entry under the screen it belongs to.

#include "platform/graphics.h"

struct ScreenPoint {
    int x, y;
};

struct ScreenRect {
    int left, top, right, bottom;
};

struct ScreenLine {
    ScreenPoint from, to;
};

// One cell of the 8x8 font at size 1, and the step between lines of text.
constexpr int CELL_WIDTH = 8;
constexpr int CELL_HEIGHT = 8;
constexpr int LINE_STEP = 10;

// The k-th line of a column of text whose first line stands at `first`.
constexpr ScreenPoint line_below(ScreenPoint first, int k, int step = LINE_STEP) {
    return {first.x, first.y + step * k};
}
// The k-th character cell of a text that starts at `first`.
constexpr ScreenPoint cell_right(ScreenPoint first, int k) { return {first.x + CELL_WIDTH * k, first.y}; }
// The cell of the k-th character, as a backspace clears it.
constexpr ScreenRect character_cell(ScreenPoint first, int k) {
    return {first.x + CELL_WIDTH * k, first.y, first.x + CELL_WIDTH * (k + 1), first.y + CELL_HEIGHT};
}
// The top right corner: where a right-justified read-out of the rectangle ends.
constexpr ScreenPoint top_right(const ScreenRect& r) { return {r.right, r.top}; }
constexpr int width(const ScreenRect& r) { return r.right - r.left; }
// The rectangle grown by one pixel on every side: a box drawn around it.
constexpr ScreenRect around(const ScreenRect& r) { return {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}; }
// A bar filled `length` pixels from its left edge, and what is right of that.
constexpr ScreenRect filled_part(const ScreenRect& r, int length) { return {r.left, r.top, r.left + length, r.bottom}; }
constexpr ScreenRect rest_part(const ScreenRect& r, int length) { return {r.left + length, r.top, r.right, r.bottom}; }

constexpr ScreenRect WHOLE_SCREEN = {0, 0, 639, 479};

// The title screen, above the start-up dialogue.
struct TitleLayout {
    static constexpr ScreenPoint version = {320, 200};  // centred, size 2
    // The games in cyan, each over its blue shadow two pixels down and right;
    // size 2, centred, 20 pixels apart.
    static constexpr ScreenPoint first_game = {318, 230};
    static constexpr ScreenPoint first_game_shadow = {320, 232};
    static constexpr int game_step = 20;
    static constexpr ScreenPoint by = {460, 35};
    static constexpr ScreenPoint maker = {350, 50};  // size 2
    static constexpr ScreenPoint tagline = {380, 70};
    static constexpr ScreenPoint notice = {20, 310};  // the trademark notice's first line
    static constexpr ScreenLine rule = {{20, 380}, {600, 380}};
};

// The start-up dialogue in the strip below the title picture: its rows of
// text ten pixels apart from y 400.
struct Dialogue {
    static constexpr ScreenRect strip = {20, 400, 640, 480};
    // The strip from its row k down: what a question below a heading clears.
    static constexpr ScreenRect strip_from(int k) {
        return {strip.left, strip.top + LINE_STEP * k, strip.right, strip.bottom};
    }
    static constexpr ScreenPoint row(int k) { return {20, 400 + LINE_STEP * k}; }
    // The choices under a heading (the game, the track menu), indented.
    static constexpr ScreenPoint choice(int k) { return {40, 420 + LINE_STEP * k}; }

    static constexpr ScreenPoint typed_name_prompt = {36, 420};
    static constexpr ScreenPoint typed_name = {400, 420};
    // The typed name's character k as a backspace clears it: its cell down
    // to the next row.
    static constexpr ScreenRect typed_name_cell(int k) {
        const ScreenRect cell = character_cell(typed_name, k);
        return {cell.left, cell.top, cell.right, cell.top + LINE_STEP};
    }

    // The number in "You haven't got the TXT-file # ." and its LP twin.
    static constexpr ScreenPoint missing_txt_number = {260, 420};
    static constexpr ScreenPoint missing_lp_number = {252, 420};
    static constexpr ScreenRect missing_lp_question = {20, 420, 400, 460};
    static constexpr ScreenPoint record_count_entry = {452, 410};

    static constexpr ScreenPoint loading_file = {35, 420};
    static constexpr ScreenPoint ready_to_start = {35, 430};
    // The readers' progress bar grows over the bar's width, under the
    // loading line, and is cleared with the lines around it.
    static constexpr ScreenRect progress_bar = {35, 430, 235, 440};
    static constexpr ScreenRect progress_clear = {20, 420, 600, 450};
};

// One value field of the editor's status panel: its heading, the cur. line
// at `top` and the second line ("new :" or "ref :") ten pixels below.
struct ValueFieldLayout {
    int top;
    constexpr ScreenPoint heading() const { return {8, top - 10}; }
    constexpr ScreenPoint current_label() const { return {16, top}; }
    constexpr ScreenPoint second_label() const { return {16, top + 10}; }
    constexpr ScreenRect second_label_clear() const { return {16, top + 10, 54, top + 17}; }
    // Both lines' values, as the command loop clears them.
    constexpr ScreenRect values() const { return {55, top, 130, top + 20}; }
    constexpr ScreenRect second_value() const { return {55, top + 10, 130, top + 20}; }
    // Right-justified read-outs.
    constexpr ScreenPoint current_reading() const { return {120, top}; }
    constexpr ScreenPoint second_reading() const { return {120, top + 10}; }
    // An edit's text and underline start clear of the label; the adjust
    // mode's value clears from x 60.
    constexpr ScreenPoint entry() const { return {64, top + 10}; }
    constexpr ScreenLine entry_underline() const { return {{64, top + 19}, {128, top + 19}}; }
    constexpr ScreenRect adjusted_value() const { return {60, top + 10, 130, top + 20}; }
};

// The editor's screen: the status panel on the left, the graph area on the
// right, the prompt strip at the foot of the graph area.
struct EditorLayout {
    // The panel's frame: the screen's border, the divider before the graph
    // area, the track's box (its right and bottom edges) and the boxes below
    // it (open on the left).
    static constexpr ScreenRect border = WHOLE_SCREEN;
    static constexpr ScreenLine divider = {{138, 3}, {138, 476}};
    static constexpr ScreenRect track_box = {3, 3, 135, 38};
    static constexpr ScreenRect panel_boxes[5] = {
        {3, 41, 135, 168}, {3, 171, 135, 208}, {3, 211, 135, 258}, {3, 261, 135, 388}, {3, 391, 135, 458},
    };
    static constexpr ScreenRect name_plate = {3, 461, 135, 476};
    static constexpr ScreenPoint program_name = {7, 466};
    static constexpr ScreenPoint program_version = {5, 466};  // after ten blanks
    static constexpr ScreenPoint game_code = {116, 466};

    static constexpr int label_x = 8;
    static constexpr ScreenPoint track_label = {label_x, 10};
    static constexpr ScreenPoint track_name = {16, 20};
    static constexpr ScreenPoint files_label = {label_x, 50};

    // The file panel: line k of the game's files at file_panel_line(k).
    static constexpr ScreenRect file_panel = {15, 60, 130, 160};
    static constexpr ScreenPoint file_panel_line(int k) { return {16, 50 + LINE_STEP * k}; }

    // The cursor's record and the lap's count of records, right-justified.
    static constexpr ScreenRect distance_fields = {80, 180, 130, 200};
    static constexpr ScreenPoint distance_reading = {120, 180};
    static constexpr ScreenPoint length_reading = {120, 190};

    // Lap time, average and top speed, right-justified, as the command loop
    // clears and draws them (the animation clears from x 80).
    static constexpr ScreenRect lap_statistics = {70, 220, 130, 250};
    static constexpr ScreenPoint lap_statistic(int k) { return {130, 220 + LINE_STEP * k}; }
    static constexpr ScreenPoint lap_statistic_label(int k) { return {label_x, 220 + LINE_STEP * k}; }

    static constexpr ValueFieldLayout position_value = {280};
    static constexpr ValueFieldLayout speed_value = {320};
    static constexpr ValueFieldLayout coriolis_value = {360};

    // The setting indicators, each cleared to x 130 from its first mark.
    static constexpr ScreenRect increase_indicator = {88, 400, 130, 410};
    static constexpr ScreenRect autostep_indicator = {80, 420, 130, 430};
    static constexpr ScreenRect animate_indicator = {88, 440, 130, 450};

    static constexpr ScreenRect graph_area = {139, 1, 638, 478};

    // The prompt strip: up to four lines of a command's question, then the
    // number entry above its underline.
    static constexpr ScreenPoint prompt_line(int k) { return {150, 435 + LINE_STEP * k}; }
    static constexpr ScreenPoint prompt_entry = {150, 465};
    static constexpr ScreenLine prompt_entry_underline = {{150, 474}, {214, 474}};
    // The entry's cells as a refused value is cleared.
    static constexpr ScreenRect prompt_entry_cells(int length) {
        return {prompt_entry.x, prompt_entry.y, prompt_entry.x + CELL_WIDTH * length, 473};
    }

    // The message line, over the foot of the graph area.
    static constexpr ScreenRect message_line = {139, 468, 638, 477};
    static constexpr ScreenPoint message_text = {150, 469};
};

// The graph in the editor's graph area: the cursor's column, the zero line
// at y 240 moved 60 pixels a step of the pan, the scale between the two
// halves of the zero line.
struct GraphLayout {
    static constexpr int cursor_x = 390;
    static constexpr ScreenLine cursor_line = {{cursor_x, 9}, {cursor_x, 470}};
    static constexpr int zero_y = 240;
    static constexpr int pan_step = 60;
    // The zero line at y, in two halves: the gap leaves room for the
    // scale's label 0.
    static constexpr ScreenLine zero_line_left(int y) { return {{143, y}, {373, y}}; }
    static constexpr ScreenLine zero_line_right(int y) { return {{386, y}, {634, y}}; }
    static constexpr ScreenPoint left_label = {403, 15};
    static constexpr ScreenPoint right_label = {403, 465};
    // The scale's tick at y up to the cursor line, and its label,
    // right-justified and centred one pixel below it.
    static constexpr ScreenLine tick(int y) { return {{387, y}, {cursor_x, y}}; }
    static constexpr ScreenPoint tick_label(int y) { return {385, y + 1}; }
    // A finding's mark under its column.
    static constexpr int mark_top = 476, mark_bottom = 477;
};

// The exit menu, in the graph area over the blanked editor.
struct ExitMenuLayout {
    static constexpr ScreenPoint menu_line(int k) { return {150, 10 + LINE_STEP * k}; }
    static constexpr ScreenRect save_area = {139, 70, 638, 478};
    static constexpr ScreenPoint save_heading = {150, 80};
    // File k's progress line of a pass, its outcome ten pixels below; the
    // LP files' lines stand further right than the exports'.
    static constexpr int lp_file_x = 170;
    static constexpr int export_file_x = 150;
    static constexpr int file_line_y(int k) { return 100 + 30 * (k - 1); }
    // A written LP file's line of the file panel, cleared wider than the
    // panel itself clears.
    static constexpr ScreenRect file_panel_line_clear(int k) {
        return {10, 50 + LINE_STEP * k, 130, 59 + LINE_STEP * k};
    }
    // What was not written, and "Choose again.", under the menu.
    static constexpr ScreenPoint unwritten_line(int k) { return {150, 420 + LINE_STEP * k}; }
    static constexpr ScreenPoint ready_to_leave = {150, 400};
};

// The lap animation, on the editor's screen with its graph area cleared.
struct AnimationLayout {
    // The panel's fields that mean nothing during the lap, cleared as the
    // animation clears them: the lap statistics from x 80 and the value
    // fields from x 60, where the command loop clears from 70 and 55.
    static constexpr ScreenRect lap_statistics_clear = {80, 220, 130, 250};
    static constexpr ScreenRect value_field_clear(const ValueFieldLayout& f) { return {60, f.top, 130, f.top + 20}; }

    // Labels at size 2; each bar has a box drawn around it, and its value
    // right-justified at the right end of its read-out.
    static constexpr ScreenPoint lap_time_label = {160, 20};
    static constexpr ScreenPoint distance_label = {160, 120};
    static constexpr ScreenPoint speed_label = {160, 220};
    static constexpr ScreenPoint sound_label = {160, 320};
    static constexpr ScreenRect sound_label_clear = {160, 320, 320, 340};

    static constexpr ScreenRect lap_time_readout = {290, 20, 368, 40};
    static constexpr ScreenRect distance_readout = {310, 120, 384, 140};
    static constexpr ScreenRect speed_readout = {260, 220, 320, 240};

    static constexpr ScreenRect lap_time_bar = {270, 50, 370, 70};
    static constexpr ScreenRect distance_bar = {270, 150, 470, 170};
    static constexpr ScreenRect speed_bar = {270, 250, 520, 270};  // a pixel per mph
};

// The road and car view in the strip under the animation's bars: the road
// runs from the horizon's centre to the strip's bottom line.
struct RoadLayout {
    static constexpr ScreenRect strip = {139, 350, 638, 478};
    static constexpr ScreenPoint horizon_centre = {390, 350};
    // The road's edges leave the horizon ten pixels either side of its
    // centre, the lanes' lines five.
    static constexpr ScreenPoint horizon_left = {380, 350};
    static constexpr ScreenPoint horizon_right = {400, 350};
    static constexpr ScreenPoint lane_left_start = {385, 350};
    static constexpr ScreenPoint lane_right_start = {395, 350};
    static constexpr int bottom = 477;
    // A line leaving the strip ends on x 140 or x 637.
    static constexpr int left = 140;
    static constexpr int right = 637;
};

// The key help in the graph area, above the message line: its first line,
// then a row per key a blank line below, 12 pixels apart.
struct KeyHelpLayout {
    static constexpr ScreenRect area = {139, 1, 638, 467};
    static constexpr ScreenPoint first_line = {142, 6};
    static constexpr int line_step = 12;
};

// The corner list in the graph area: title, column heads, a page of rows,
// and the list's own line of news above the message line.
struct CornerListLayout {
    static constexpr ScreenPoint title = {144, 8};
    static constexpr ScreenPoint head = {144, 24};
    static constexpr ScreenPoint first_row = {144, 40};
    static constexpr int rows = 40;  // a page, down to y 439
    static constexpr ScreenPoint last_line = {144, 456};
};

// The lap as a map in the graph area, clear of its edges and of the
// message line.
struct MapViewLayout {
    static constexpr ScreenRect map = {147, 9, 630, 463};
};

// The BGI calls at the places of this table.
inline void bar(const ScreenRect& r) { dos::bar(r.left, r.top, r.right, r.bottom); }
inline void rectangle(const ScreenRect& r) { dos::rectangle(r.left, r.top, r.right, r.bottom); }
inline void line(const ScreenLine& l) { dos::line(l.from.x, l.from.y, l.to.x, l.to.y); }
inline void line(ScreenPoint from, ScreenPoint to) { dos::line(from.x, from.y, to.x, to.y); }
inline void moveto(ScreenPoint p) { dos::moveto(p.x, p.y); }
inline void lineto(ScreenPoint p) { dos::lineto(p.x, p.y); }
inline void outtextxy(ScreenPoint p, const char* text) { dos::outtextxy(p.x, p.y, text); }
