#include "flow/exit_menu.h"

#include <cstdio>
#include <string>

#include "display/signals.h"
#include "flow/track_files.h"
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

// One pass over the game's files: each written, and its line below the
// heading says so.
struct SavePass {
    const char* heading;
    int x;                 // of the file lines
    const char* progress;  // before the file number
    const char* ok;
    const char* failed;
    bool (*write)(int slot, const MTRX& table, int N);
    bool empties_panel;    // each written file's line of the file panel is cleared
};

bool write_lp(int slot, const MTRX& table, int N) { return write_lp_file(filenames[slot], table, N); }

bool write_export(int slot, const MTRX& table, int N) {
    const std::string path = std::string("tarvik\\") + filenames2[slot];
    return write_txt_file(path.c_str(), table, N);
}

constexpr SavePass LP_PASS = {"Say 'GOOD BYE' to your latest LP-s. Updating...", 170, "Encoding file #", "OK.",
                              NOT_WRITTEN, write_lp, true};
constexpr SavePass TXT_PASS = {"Here come some dust to your hard drive...", 150, "  Creating TXT-file #", "  OK.",
                               NOT_WRITTEN_TXT, write_export, false};

// False when any file failed.
bool write_pass(const SavePass& pass, int type, int N, Tables& m) {
    char text[40];
    bool all = true;
    setfillstyle(SOLID_FILL, BLACK);
    // Clean ground for a second attempt after a failed one.
    bar(139, 70, 638, 478);
    setcolor(LIGHTGRAY);
    outtextxy(150, 80, pass.heading);
    for (int k = 1; k <= files_of_game(type); ++k) {
        const int row = 100 + 30 * (k - 1);
        std::snprintf(text, sizeof text, "%s%d...", pass.progress, k);
        setcolor(LIGHTGRAY);
        outtextxy(pass.x, row, text);
        const bool ok = m[k] && pass.write(k, *m[k], N);
        setcolor(LIGHTGRAY);
        settextjustify(LEFT_TEXT, TOP_TEXT);
        outtextxy(pass.x, row + 10, ok ? pass.ok : pass.failed);
        if (ok && pass.empties_panel) {
            setfillstyle(SOLID_FILL, BLACK);
            bar(10, 60 + 10 * (k - 1), 130, 69 + 10 * (k - 1));
        }
        if (!ok) {
            refusal_signal();
            all = false;
        }
    }
    return all;
}

bool write_lp_files(int type, int N, Tables& m) { return write_pass(LP_PASS, type, N, m); }

bool write_exports(int type, int N, Tables& m) {
    // An existing directory is used as it is.
    dos::mkdir("tarvik");
    return write_pass(TXT_PASS, type, N, m);
}

}  // namespace

bool exit_menu(const Directories& dirs, int type, int N, Tables& m) {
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
        default: refusal_signal(); continue;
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
    dos::set_current_directory(dirs.program);
    return true;
}
