#include "flow/loading.h"

#include <cstdio>

#include "flow/dialogue.h"
#include "flow/track_files.h"
#include "platform/graphics.h"

namespace {

// The line shown while a slot's file is read.
std::string message_of(LoadSource source, int slot) {
    char text[32];
    if (source == LoadSource::TXT) std::snprintf(text, sizeof text, "Reading file #%d...", slot);
    // The tenth LP message keeps to the width of the others.
    else std::snprintf(text, sizeof text, "Decoding file #%d%s", slot, slot == 10 ? ".." : "...");
    return text;
}

}  // namespace

void load_track_tables(LoadSource source, int N, const std::string& trk, int type, Tables& m) {
    strip_style();
    dos::bar(20, 400, 640, 480);
    const std::string line = "Loading  " + trk + "...";
    dos::outtextxy(20, 400, line.c_str());

    for (int slot = 1; slot <= files_of_game(type); ++slot) {
        strip_style();  // the readers' progress bars draw in their own colours
        dos::outtextxy(35, 420, message_of(source, slot).c_str());
        if (source == LoadSource::LP) {
            m[slot] = read_lp_file(filenames[slot], N);
        } else {
            const std::string path = std::string("tarvik\\") + filenames2[slot];
            m[slot] = read_txt_file(path.c_str(), N);
        }
    }
    strip_style();
    dos::outtextxy(35, 430, "Ready to start.");
}
