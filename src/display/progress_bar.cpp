#include "display/progress_bar.h"

#include "platform/graphics.h"

void draw_progress_bar(int N) {
    dos::setfillstyle(dos::SOLID_FILL, dos::WHITE);
    // The bar grows a step per record, from x 35 to 35 + 200 i / N, and
    // nothing shows the screen before the next key read, so its last extent
    // alone gives the same picture.
    if (N > 0) dos::bar(35, 430, 35 + 200 * (N - 1) / N, 440);
    dos::setfillstyle(dos::SOLID_FILL, dos::BLACK);
    dos::bar(20, 420, 600, 450);
    dos::setcolor(dos::LIGHTGRAY);
}
