// ?: the keys of the editor in the graph area, until any key.
#include "display/layout.h"
#include "editor/commands.h"
#include "editor/key_table.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

using namespace dos;

void show_key_help() {
    setfillstyle(SOLID_FILL, BLACK);
    bar(KeyHelpLayout::area);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(WHITE);
    outtextxy(KeyHelpLayout::first_line, "Keys of the editor; any key returns.");
    ScreenPoint row_at = line_below(KeyHelpLayout::first_line, 2, KeyHelpLayout::line_step);
    for (const KeyRow& row : editor_keys()) {
        setcolor(YELLOW);
        outtextxy(row_at, row.key);
        setcolor(LIGHTGRAY);
        outtextxy(cell_right(row_at, KEY_HELP_KEY_WIDTH), row.short_text);
        row_at = line_below(row_at, 1, KeyHelpLayout::line_step);
    }
    // Whatever key it is, it only ends the help; one without a character
    // brings its scan code too.
    if (getch() == 0) getch();
}
