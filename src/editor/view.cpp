/*
 * Moves the graph's pan and zoom by single steps: step_view changes the editor's state or reports
 * a limit, and pan_or_zoom adds the sound.
 */
#include "editor/view.h"

#include "display/signals.h"
#include "platform/keyboard.h"

using namespace dos;

ViewStep step_view(Editor& ed, int key, int scan) {
    if (key == 0 && scan == SCAN_UP) {
        // The pan's limit grows with the zoom: 15 at zoom 1, 30 at zoom 2.
        if (ed.pan >= 15 * ed.zoom) return ViewStep::at_limit;
        ++ed.pan;
    } else if (key == 0 && scan == SCAN_DOWN) {
        if (ed.pan <= -15 * ed.zoom) return ViewStep::at_limit;
        --ed.pan;
    } else if (key == '+') {
        if (ed.zoom >= 8) return ViewStep::at_limit;
        ++ed.zoom;
    } else if (key == '-') {
        if (ed.zoom <= 1) return ViewStep::at_limit;
        --ed.zoom;
        // Keep the pan within the limit of the new scale, so that Up and
        // Down stay bounded.
        const int limit = 15 * ed.zoom;
        // From zoom 2 with pan 25, zooming out leaves a limit of 15, so the pan becomes 15.
        if (ed.pan > limit) ed.pan = limit;
        if (ed.pan < -limit) ed.pan = -limit;
    } else {
        return ViewStep::not_a_view_key;
    }
    return ViewStep::moved;
}

bool pan_or_zoom(Editor& ed, int key, int scan) {
    const ViewStep step = step_view(ed, key, scan);
    if (step == ViewStep::at_limit) limit_signal();
    return step != ViewStep::not_a_view_key;
}
