#include <cstdio>

#include "data/lp_codec.h"
#include "data/txt_format.h"
#include "display/number_entry.h"
#include "flow/run_state.h"
#include "platform/dosfile.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"

using namespace dos;

namespace {

// Shown in place of "OK." when a file could not be replaced; the old file
// is still there, so the user is told and kept in the menu.
constexpr const char* NOT_WRITTEN = "FAILED: not written.";
constexpr const char* NOT_WRITTEN_TXT = "  FAILED: not written.";

void draw_menu() {
    static const char* const lines[] = {
        "Press -",
        "  BACKSPACE: if you do not want to exit.",
        "  ESC      : if you want to exit without saving.",
        "  ENTER    : if you want to update your LP-files.",
        "  TAB      : if you want to make just TXT-s from your work.",
        "  SPACE    : if you want to update & TXT-s from your work.",
    };
    setfillstyle(SOLID_FILL, BLACK);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(LIGHTGRAY);
    for (int n = 0; n < 6; ++n) outtextxy(150, 10 + 10 * n, lines[n]);
}

// The LP files; each written file's line of the file panel is cleared, so the
// panel empties as they are written. False when any file failed.
bool write_lp_files(int type, int N, Tables& m) {
    char text[32];
    bool all = true;
    setfillstyle(SOLID_FILL, BLACK);
    // Clean ground for a second attempt after a failed one.
    bar(139, 70, 638, 478);
    setcolor(LIGHTGRAY);
    outtextxy(150, 80, "Say 'GOOD BYE' to your latest LP-s. Updating...");
    for (int k = 1; k <= files_of_game(type); ++k) {
        const int row = 100 + 30 * (k - 1);
        std::snprintf(text, sizeof text, "Encoding file #%d...", k);
        setcolor(LIGHTGRAY);
        outtextxy(170, row, text);
        const bool ok = m[k] && Updating(filenames[k], N, *m[k]);
        setcolor(LIGHTGRAY);
        settextjustify(LEFT_TEXT, TOP_TEXT);
        outtextxy(170, row + 10, ok ? "OK." : NOT_WRITTEN);
        setfillstyle(SOLID_FILL, BLACK);
        if (ok) {
            bar(10, 60 + 10 * (k - 1), 130, 69 + 10 * (k - 1));
        } else {
            Ring(1);
            all = false;
        }
    }
    return all;
}

bool write_exports(int type, int N, Tables& m) {
    char text[40];
    bool all = true;
    setfillstyle(SOLID_FILL, BLACK);
    bar(139, 70, 638, 478);
    setcolor(LIGHTGRAY);
    outtextxy(150, 80, "Here come some dust to your hard drive...");
    // An existing directory is used as it is.
    dos::mkdir("tarvik");
    for (int k = 1; k <= files_of_game(type); ++k) {
        const int row = 100 + 30 * (k - 1);
        std::snprintf(text, sizeof text, "  Creating TXT-file #%d...", k);
        setcolor(LIGHTGRAY);
        outtextxy(150, row, text);
        std::snprintf(text, sizeof text, "tarvik\\%s", filenames2[k]);
        const bool ok = m[k] && Writing(*m[k], text, N);
        setcolor(LIGHTGRAY);
        settextjustify(LEFT_TEXT, TOP_TEXT);
        outtextxy(150, row + 10, ok ? "  OK." : NOT_WRITTEN_TXT);
        if (!ok) {
            Ring(1);
            all = false;
        }
    }
    return all;
}

}  // namespace

bool Leaving(int type, int N, Tables& m) {
    draw_menu();
    for (;;) {
        const int key = getch();
        bool lp = true, txt = true;
        switch (key) {
        case KEY_ESC: break;
        case KEY_BACKSPACE: return false;
        case KEY_ENTER: lp = write_lp_files(type, N, m); break;
        case KEY_TAB: txt = write_exports(type, N, m); break;
        case KEY_SPACE:
            lp = write_lp_files(type, N, m);
            txt = write_exports(type, N, m);
            break;
        default: Ring(1); continue;
        }
        if (lp && txt) break;
        // Edits would be lost: the menu stays for another choice or a
        // knowing ESC, and says what was not written.
        draw_menu();
        setcolor(LIGHTGRAY);
        if (!lp) outtextxy(150, 420, "Some LP-files were not written.");
        if (!txt) outtextxy(150, 430, "Some TXT-files were not written.");
        outtextxy(150, 440, "Choose again.");
    }

    ready_signal();
    setcolor(LIGHTGRAY);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    outtextxy(150, 400, "Ready to leave.");
    dos::sleep(1);
    dos::chdir("..");
    dos::chdir("..");
    dos::chdir("tarvik");
    return true;
}
