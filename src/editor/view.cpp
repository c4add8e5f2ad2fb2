#include "editor/view.h"

#include "display/signals.h"
#include "platform/keyboard.h"

using namespace dos;

ViewStep step_view(Editor& ed, int key, int scan) {
    if (key == 0 && scan == SCAN_UP) {
        if (ed.Y >= 15 * ed.ZOOM) return ViewStep::at_limit;
        ++ed.Y;
    } else if (key == 0 && scan == SCAN_DOWN) {
        if (ed.Y <= -15 * ed.ZOOM) return ViewStep::at_limit;
        --ed.Y;
    } else if (key == '+') {
        if (ed.ZOOM >= 8) return ViewStep::at_limit;
        ++ed.ZOOM;
    } else if (key == '-') {
        if (ed.ZOOM <= 1) return ViewStep::at_limit;
        --ed.ZOOM;
        // Keep the pan within the limit of the new scale, so that Up and
        // Down stay bounded.
        const int limit = 15 * ed.ZOOM;
        if (ed.Y > limit) ed.Y = limit;
        if (ed.Y < -limit) ed.Y = -limit;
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
