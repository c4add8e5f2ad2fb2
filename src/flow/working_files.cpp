// The track's working files: is the track there, LP or TXT, a missing LP
// file created on request, and the record count from "race.lp".
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "data/lp_codec.h"
#include "display/number_entry.h"
#include "flow/dialogue.h"
#include "flow/run_state.h"
#include "platform/console.h"
#include "platform/dosfile.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/program_exit.h"

namespace {

// A slot number as the dialogue shows it.
std::string slot_text(int slot) {
    char T[16];
    Gcvt(slot, T);
    return T;
}

// The track name must name one directory inside "tracks": a separator or a
// name of only points would lead the directory change somewhere else.
bool names_one_directory(const std::string& trkid) {
    if (trkid.find_first_of("\\/:") != std::string::npos) return false;
    return trkid.find_first_not_of('.') != std::string::npos;  // empty or only points: no
}

// How far the way from the program directory into the track got: 0 nowhere,
// 1 the game directory, 2 "tracks", 3 the track directory.
int enter_track(const std::string& trkid) {
    if (dos::chdir("..") != 0) return 0;
    if (dos::chdir("tracks") != 0) return 1;
    if (!names_one_directory(trkid) || dos::chdir(trkid) != 0) return 2;
    return 3;
}

// Back to the program directory from wherever enter_track got.
void leave_track(int depth) {
    if (depth >= 3) dos::chdir("..");
    if (depth >= 2) dos::chdir("..");
    if (depth >= 1) dos::chdir("tarvik");
}

bool available(const std::string& trkid) { return dos::File::open(trkid + ".txt", "rt") != nullptr; }

[[noreturn]] void refused_to_create() {
    dos::closegraph();
    dos::cprintf("I am sorry. You should do it for working with me.\n");
    dos::cprintf("See you next time...\n\n");
    dos::exit_program(1);
}

// The count of records of a new LP file, 1 to 2420, asked until one is given.
int typed_count() {
    constexpr int FIELD_X = 452;
    for (;;) {
        dos::bar(20, 410, 640, 480);
        dos::outtextxy(20, 410, "It mustn't higher than 2420. Please, type your choice: ");
        char T[10] = {};
        int p = 0;
        bool entered = false;
        for (;;) {
            int result;
            do result = Getnumber(T, p, 1);  // whole numbers: every point refused
            while (result == GN_IGNORED || result == GN_REFUSED);
            if (result == GN_BACKSPACE && p > 0) {
                --p;
                dos::bar(FIELD_X + 8 * p, 410, FIELD_X + 8 + 8 * p, 420);
            }
            if (p == 4 && result != GN_ENTER) {
                Ring(1);  // a fifth character: start again
                break;
            }
            if (result == GN_ACCEPTED) {
                const char cell[2] = {T[p], 0};
                dos::outtextxy(FIELD_X + 8 * p, 410, cell);
                ++p;
            }
            if (result == GN_ENTER) {
                entered = true;
                break;
            }
            if (result == GN_ESC) break;
        }
        if (!entered) continue;
        const long count = std::strtol(T, nullptr, 10);
        if (count >= 1 && count <= RECORDS) return static_cast<int>(count);
    }
}

void put32(std::string& bytes, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>((u >> (8 * b)) & 0xFF));
}

// A new LP file of R records of 1000, 1000, 1000; false when it cannot be written.
bool write_new_lp(const char* name, int R) {
    std::string bytes;
    put32(bytes, R);
    for (int i = 0; i < 3 * R; ++i) put32(bytes, 1000);
    auto file = dos::File::replace(name, "wb");
    return file && file->write(bytes.data(), bytes.size()) && file->commit();
}

// Asks for the count and writes the missing file. A file that cannot be
// written ends the program: loading would find nothing there.
void create_lp(int slot) {
    dos::bar(20, 400, 640, 480);
    dos::outtextxy(20, 400, "You should know the number of records in the file.");
    const int R = typed_count();
    const std::string name = filenames[slot];
    if (!write_new_lp(name.c_str(), R)) {
        const std::string line = "I cannot create the file '" + name + "'.";
        dos::bar(20, 400, 640, 480);
        dos::outtextxy(20, 400, line.c_str());
        dos::outtextxy(20, 420, "Press a key to finish...");
        dos::getch();
        dos::closegraph();
        dos::cprintf("%s\n", line.c_str());
        dos::cprintf("See you next time...\n\n");
        dos::exit_program(1);
    }
    dos::bar(20, 400, 640, 480);
    dos::outtextxy(20, 400, "This one is ready.");
}

// True when every export of the game is there; otherwise the user is told
// which one is missing and the LP files are used.
bool txt_check(int typenum) {
    dos::bar(20, 400, 640, 480);
    dos::outtextxy(20, 400, "Initializing...");
    dos::chdir("tarvik");
    bool all = true;
    for (int slot = 1; slot <= typenum && all; ++slot) {
        if (dos::File::open(filenames2[slot], "rt")) continue;
        all = false;
        dos::outtextxy(20, 420, "You haven't got the TXT-file # .");
        dos::outtextxy(260, 420, slot_text(slot).c_str());
        dos::outtextxy(20, 430, "I am sorry. You should have all TXT-files.");
        dos::outtextxy(20, 440, "This time you have to work from LP-files.");
        dos::outtextxy(20, 450, "Press a key to continue...");
        dos::getch();
    }
    dos::chdir("..");
    return all;
}

void lp_check(int typenum) {
    dos::bar(20, 400, 640, 480);
    dos::outtextxy(20, 400, "Initializing...");
    for (int slot = 1; slot <= typenum; ++slot) {
        if (dos::File::open(filenames[slot], "rb")) continue;
        dos::bar(20, 420, 400, 460);
        dos::outtextxy(20, 420, "You haven't got the LP-file # .");
        dos::outtextxy(252, 420, slot_text(slot).c_str());
        dos::outtextxy(20, 430, "Would you like to create it now (y/n) ?");
        for (;;) {
            const int c = dos::getch();
            if (c == 'y') break;
            if (c == 'n') refused_to_create();
            Ring(1);
        }
        create_lp(slot);
    }
}

// Ends the program before loading: the lines, then "Sorry...".
[[noreturn]] void cannot_count(std::initializer_list<const char*> lines) {
    dos::closegraph();
    for (const char* line : lines) dos::cprintf("%s", line);
    dos::cprintf("Sorry...\n");
    dos::exit_program(1);
}

// The record count of every file of the track: the count field of "race.lp".
int record_count() {
    auto file = dos::File::open("race.lp", "rb");
    if (!file) cannot_count({"I cannot open 'race.lp'.\n"});
    unsigned char b[4];
    if (file->read(b, 4) < 4) cannot_count({"The file 'race.lp' is too short.\n"});
    file.reset();
    // A count is never negative: any count with its upper bytes set is too long.
    const long long count = lp_count_field(std::string_view(reinterpret_cast<const char*>(b), 4));
    constexpr const char* INCORRECT = "I think the file-length data is incorrect in 'race.lp'.\n";
    if (count > RECORDS)
        cannot_count({"I cannot initialize myself.\n",
                      "Do you want to edit the road #66? This track is too long for me.\n", INCORRECT});
    if (count < MIN_RECORDS)
        cannot_count({"I cannot initialize myself.\n",
                      "Do you want to edit a GO-KART course? I do not think so.\n", INCORRECT});
    return static_cast<int>(count);
}

}  // namespace

std::optional<Preparation> Preparing(int typenum, const std::string& trkid) {
    strip_style();
    const int depth = enter_track(trkid);
    if (depth < 3 || !available(trkid)) {
        dos::bar(20, 420, 640, 480);
        dos::outtextxy(40, 420, "This track is not available. Choose another...");
        Ring(1);
        dos::getch();
        leave_track(depth);
        return std::nullopt;
    }

    dos::bar(20, 400, 640, 480);
    Preparation prep;
    bool lp = true;
    if (dos::chdir("tarvik") == 0) {
        dos::chdir("..");
        dos::outtextxy(20, 400, "I have found some pre-saved TXT-files in this track's directory.");
        dos::outtextxy(20, 420, "Would you like to import datas from 'LP' or 'TXT' files ?   T / L");
        for (;;) {
            const int c = dos::getch();
            if (c == 't') {
                lp = !txt_check(typenum);
                break;
            }
            if (c == 'l') break;
            if (c == dos::KEY_ESC) {
                leave_track(depth);
                return std::nullopt;
            }
            Ring(1);
        }
    }
    if (lp) lp_check(typenum);
    prep.source = lp ? LoadSource::LP : LoadSource::TXT;
    prep.N = record_count();
    return prep;
}
