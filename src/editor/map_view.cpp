// m: the lap as a map in the graph area, the cursor on it.

#include <algorithm>

#include "data/lap.h"
#include "data/lap_map.h"
#include "data/shaping.h"
#include "display/graph.h"
#include "display/layout.h"
#include "display/lap_map_view.h"
#include "display/signals.h"
#include "editor/commands.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

using namespace dos;

namespace {

// The screen edges are carried over in one place, so the rectangle that clips the drawing and the
// one that takes clicks come from the same layout constants.
constexpr MapRect map_rect(const ScreenRect& r) { return {r.left, r.top, r.right, r.bottom}; }
constexpr MapRect GRAPH_AREA = map_rect(EditorLayout::graph_area);
constexpr MapRect MAP_AREA = map_rect(MapViewLayout::map);
constexpr int MAX_ZOOM = 8;

struct MapSession {
    const LapMap& map;
    // Null when the editor shows no reference; otherwise it points into show_lap_map's own vector,
    // which outlives the session.
    const std::vector<MapPoint>* reference;
    std::vector<Corner> corners;
    int zoom = 1;
};

// Fitted anew from the present zoom and cursor at each call. Neither changes between the drawing
// and the next input, so a click is read against the frame that was drawn.
MapFrame frame_of(const MapSession& s, const Editor& ed) {
    return fit_map(s.map, MAP_AREA, s.zoom, ed.cursor - 1, s.reference);
}

void draw_map_pass(Editor& ed, const MapSession& s) {
    setfillstyle(SOLID_FILL, BLACK);
    bar(EditorLayout::graph_area);
    const MapFrame frame = frame_of(s, ed);
    draw_map_picture(map_picture(s.map, ed.current_table(), ed.N, frame, s.corners, s.reference), GRAPH_AREA);
    // The cursor counts records from 1, the line's points from 0.
    const MapPoint& cursor = s.map.line[static_cast<std::size_t>(ed.cursor - 1)];
    draw_map_cursor(frame.px(cursor), frame.py(cursor), GRAPH_AREA);
    draw_distance_fields(ed.cursor, ed.N);
    show_current_values(ed);
}

// One key or click of the map; false when it leaves the map.
bool map_key(Editor& ed, MapSession& s) {
    const Input in = read_input();
    if (in.kind == Input::CLICK) {
        // A click outside the graph area leaves the cursor alone, but the map is still drawn
        // again.
        if (in.x >= GRAPH_AREA.left && in.x <= GRAPH_AREA.right && in.y >= GRAPH_AREA.top && in.y <= GRAPH_AREA.bottom)
            ed.cursor = nearest_record(s.map, frame_of(s, ed), in.x, in.y) + 1;
        return true;
    }
    // Ctrl and the wheel zoom as in the graph, stopping at a limit unsignalled.
    if (in.kind == Input::CTRL_WHEEL) {
        // One event can carry several notches: from zoom 7, three of them end at 8, not 10.
        s.zoom = std::clamp(s.zoom + in.notches, 1, MAX_ZOOM);
        return true;
    }
    if (in.kind != Input::KEY) return true;
    switch (in.key) {
    case KEY_ESC:
    case 'm': return false;
    case '+':
    case '-': {
        // At zoom 8, + would give 9, so the signal sounds and the zoom stays.
        const int zoom = s.zoom + (in.key == '+' ? 1 : -1);
        if (zoom < 1 || zoom > MAX_ZOOM) limit_signal();
        else s.zoom = zoom;
        return true;
    }
    case 0:
        // Key 0 announces an extended key, whose scan code is the next thing to read.
        switch (getch()) {
        case SCAN_LEFT: --ed.cursor; break;
        case SCAN_RIGHT: ++ed.cursor; break;
        case SCAN_PGUP: ed.cursor += 10; break;
        case SCAN_PGDN: ed.cursor -= 10; break;
        case SCAN_HOME: ed.cursor = 1; break;
        default: refusal_signal();
        }
        // Every cursor step passes through here before the next drawing uses the cursor as an
        // index.
        ed.cursor = lap_record(ed.cursor, ed.N);
        return true;
    default: refusal_signal(); return true;
    }
}

}  // namespace

void show_lap_map(Editor& ed) {
    const MapResult result = lap_map(ed.current_table(), ed.N);
    if (!result.map) {
        ed.notify(no_map_text(result));
        limit_signal();
        return;
    }
    std::vector<MapPoint> reference;
    const MTRX* table = ed.reference_table();
    if (table) reference = line_on_road(*result.map, *table, ed.N);
    // The corners are found once, as no key of the map writes into the table.
    MapSession s{*result.map, table ? &reference : nullptr, find_corners(ed.current_table(), ed.N)};
    ed.cursor = lap_record(ed.cursor, ed.N);
    do draw_map_pass(ed, s);
    while (map_key(ed, s));
}
