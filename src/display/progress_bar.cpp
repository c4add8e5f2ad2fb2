#include "display/progress_bar.h"

#include "display/layout.h"
#include "platform/graphics.h"

void draw_progress_bar(int N) {
    dos::setfillstyle(dos::SOLID_FILL, dos::WHITE);
    // The bar grows a step per record, to i / N of its width, and nothing
    // shows the screen before the next key read, so its last extent alone
    // gives the same picture.
    const ScreenRect& whole = Dialogue::progress_bar;
    if (N > 0) bar(filled_part(whole, width(whole) * (N - 1) / N));
    dos::setfillstyle(dos::SOLID_FILL, dos::BLACK);
    bar(Dialogue::progress_clear);
    dos::setcolor(dos::LIGHTGRAY);
}
