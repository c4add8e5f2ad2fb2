// ?: the keys of the editor in the graph area, until any key.
#include "editor/commands.h"
#include "editor/key_table.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

using namespace dos;

void show_key_help() {
    setfillstyle(SOLID_FILL, BLACK);
    bar(KEY_HELP_LEFT - 3, 1, 638, 467);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(WHITE);
    outtextxy(KEY_HELP_LEFT, KEY_HELP_TOP, "Keys of the editor; any key returns.");
    int y = KEY_HELP_TOP + 2 * KEY_HELP_LINE;
    for (const KeyRow& row : editor_keys()) {
        setcolor(YELLOW);
        outtextxy(KEY_HELP_LEFT, y, row.key);
        setcolor(LIGHTGRAY);
        outtextxy(KEY_HELP_LEFT + 8 * KEY_HELP_KEY_WIDTH, y, row.short_text);
        y += KEY_HELP_LINE;
    }
    // Whatever key it is, it only ends the help; one without a character
    // brings its scan code too.
    if (getch() == 0) getch();
}
