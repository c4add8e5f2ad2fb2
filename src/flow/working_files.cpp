#include "flow/working_files.h"

#include <cerrno>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "data/lp_codec.h"
#include "data/mtrx.h"
#include "display/layout.h"
#include "display/number_entry.h"
#include "display/signals.h"
#include "files/lp_file.h"
#include "flow/dialogue.h"
#include "flow/track_files.h"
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

// Whether the track directory `track` holds the track file.
bool available(const std::string& track, const std::string& trkid) {
    return dos::File::open(track, trkid + ".txt", "rt") != nullptr;
}

[[noreturn]] void refused_to_create() {
    dos::closegraph();
    dos::cprintf("I am sorry. You should do it for working with me.\n");
    dos::cprintf("See you next time...\n\n");
    dos::exit_program(1);
}

// Ends the run over a file of the track: the line in the cleared strip at
// its row k, a key, then the line on the console.
[[noreturn]] void finish_over_a_file(const std::string& line, int k) {
    bar(Dialogue::strip);
    outtextxy(Dialogue::row(k), line.c_str());
    outtextxy(Dialogue::row(k + 2), "Press a key to finish...");
    dos::getch();
    dos::closegraph();
    dos::cprintf("%s\n", line.c_str());
    dos::cprintf("See you next time...\n\n");
    dos::exit_program(1);
}

// A file of the track that is there but cannot be opened is refused before
// anything is asked of it.
void refuse_unreadable(const std::string& track, const std::string& path, const std::string& what) {
    if (const auto trouble = dos::read_trouble(track, path)) refuse_unreadable_file(what, *trouble);
}

// The count of records of a new LP file, 1 to 2420, asked until one is given.
int typed_count() {
    for (;;) {
        bar(Dialogue::strip_from(1));
        outtextxy(Dialogue::row(1), "It mustn't higher than 2420. Please, type your choice: ");
        char T[10] = {};
        // Whole numbers of four digits at most: a fifth key other than ENTER
        // starts again.
        const ScreenPoint at = Dialogue::record_count_entry;
        const EntryEnd end = read_number({at.x, at.y, 4, false, false}, T).end;
        if (end == EntryEnd::overflow) refusal_signal();
        if (end != EntryEnd::enter) continue;
        const long count = std::strtol(T, nullptr, 10);
        if (count >= 1 && count <= RECORDS) return static_cast<int>(count);
    }
}

// The bytes of a new LP file: R records of 1000, 1000, 1000.
std::string new_lp_bytes(int R) {
    auto table = new_table();
    for (int i = 0; i < R; ++i) (*table)[i] = {1000, 1000, 1000};
    return lp_file_bytes(*table, R);
}

// Asks for the count and writes the missing file, or keeps its bytes in
// `unwritten` where this editor may write nothing: the session goes on as
// with the file made, and its save says the track is open elsewhere. A file
// that cannot be written ends the program: loading would find nothing there.
void create_lp(const std::string& track, int slot, std::map<int, std::string>* unwritten) {
    bar(Dialogue::strip);
    outtextxy(Dialogue::row(0), "You should know the number of records in the file.");
    const std::string bytes = new_lp_bytes(typed_count());
    const std::string name = filenames[slot];
    if (unwritten) (*unwritten)[slot] = bytes;
    else if (!replace_track_file(track, name, bytes)) finish_over_a_file("I cannot create the file '" + name + "'.", 0);
    bar(Dialogue::strip);
    outtextxy(Dialogue::row(0), "This one is ready.");
}

// True when every export of the game is there; otherwise the user is told
// which one is missing and the LP files are used.
bool txt_check(const std::string& track, GameCode type) {
    bar(Dialogue::strip);
    outtextxy(Dialogue::row(0), "Initializing...");
    bool all = true;
    for (int slot = 1; slot <= files_of_game(type) && all; ++slot) {
        const std::string path = std::string("tarvik\\") + filenames2[slot];
        refuse_unreadable(track, path, "TXT-file #" + slot_text(slot));
        if (dos::File::open(track, path, "rt")) continue;
        all = false;
        outtextxy(Dialogue::row(2), "You haven't got the TXT-file # .");
        outtextxy(Dialogue::missing_txt_number, slot_text(slot).c_str());
        outtextxy(Dialogue::row(3), "I am sorry. You should have all TXT-files.");
        outtextxy(Dialogue::row(4), "This time you have to work from LP-files.");
        outtextxy(Dialogue::row(5), "Press a key to continue...");
        dos::getch();
    }
    return all;
}

void lp_check(const std::string& track, GameCode type, std::map<int, std::string>* unwritten) {
    bar(Dialogue::strip);
    outtextxy(Dialogue::row(0), "Initializing...");
    for (int slot = 1; slot <= files_of_game(type); ++slot) {
        refuse_unreadable(track, filenames[slot], "LP-file #" + slot_text(slot));
        if (dos::File::open(track, filenames[slot], "rb")) continue;
        bar(Dialogue::missing_lp_question);
        outtextxy(Dialogue::row(2), "You haven't got the LP-file # .");
        outtextxy(Dialogue::missing_lp_number, slot_text(slot).c_str());
        outtextxy(Dialogue::row(3), "Would you like to create it now (y/n) ?");
        for (;;) {
            const int c = dos::getch();
            if (c == 'y') break;
            if (c == 'n') refused_to_create();
            refusal_signal();
        }
        create_lp(track, slot, unwritten);
    }
}

// Ends the program before loading: the lines, then "Sorry...".
[[noreturn]] void cannot_count(std::initializer_list<const char*> lines) {
    dos::closegraph();
    for (const char* line : lines) dos::cprintf("%s", line);
    dos::cprintf("Sorry...\n");
    dos::exit_program(1);
}

// The count field of "race.lp": of its bytes in `unwritten`, else of the file.
std::string race_count_field(const std::string& track, const std::map<int, std::string>& unwritten) {
    if (const auto made = unwritten.find(RACE_SLOT); made != unwritten.end()) return made->second.substr(0, 4);
    if (!dos::File::open(track, "race.lp", "rb")) cannot_count({"I cannot open 'race.lp'.\n"});
    // Opened, it may still fail to read: refused then, not counted as short.
    errno = 0;
    const auto lp = files::read_lp_file(dos::resolve(track, "race.lp"), 4);
    if (!lp) refuse_unreadable_file("LP-file #" + slot_text(RACE_SLOT), errno != 0 ? errno : EIO);
    if (lp->count < 0) cannot_count({"The file 'race.lp' is too short.\n"});
    return lp->bytes;
}

// The record count of every file of the track: the count field of "race.lp".
int record_count(const std::string& track, const std::map<int, std::string>& unwritten) {
    // A count is never negative: any count with its upper bytes set is too long.
    const long long count = lp_count_field(race_count_field(track, unwritten));
    constexpr const char* INCORRECT = "I think the file-length data is incorrect in 'race.lp'.\n";
    if (count > RECORDS)
        cannot_count({"I cannot initialize myself.\n",
                      "Do you want to edit the road #66? This track is too long for me.\n", INCORRECT});
    if (count < MIN_RECORDS)
        cannot_count({"I cannot initialize myself.\n",
                      "Do you want to edit a GO-KART course? I do not think so.\n", INCORRECT});
    return static_cast<int>(count);
}

// Back to the track menu, with no track open.
std::nullopt_t back_to_menu(Directories& dirs) {
    dirs.track.clear();
    return std::nullopt;
}

}  // namespace

void refuse_unreadable_file(const std::string& what, int error) {
    finish_over_a_file("I cannot read the " + what + ": " + dos::read_trouble_text(error) + ".", 2);
}

std::optional<std::string> track_problem(const Directories& dirs, GameCode type, const std::string& trkid,
                                         bool exports) {
    const std::string track = track_directory(dirs, trkid);
    const std::string place = "tracks\\" + trkid;
    if (track.empty()) return "there is no track directory " + place + " in " + dirs.game;
    std::optional<std::string> problem;
    if (!available(track, trkid)) problem = "the track " + trkid + " is not available: " + place + " has no " + trkid + ".txt";
    for (int slot = 1; slot <= files_of_game(type) && exports && !problem; ++slot)
        if (!dos::File::open(track, std::string("tarvik\\") + filenames2[slot], "rt"))
            problem = std::string("the TXT export ") + place + "\\tarvik\\" + filenames2[slot] + " is missing";
    return problem;
}

std::string track_directory(const Directories& dirs, const std::string& trkid) {
    if (dirs.game.empty() || !names_one_directory(trkid)) return {};
    return dos::find_directory(dirs.game, "tracks\\" + trkid).value_or("");
}

std::optional<Preparation> prepare_track(Directories& dirs, GameCode type, const std::string& trkid,
                                         std::optional<LoadSource> answer, bool may_write) {
    strip_style();
    if (!dirs.track.empty()) refuse_unreadable(dirs.track, trkid + ".txt", "track file " + trkid + ".txt");
    if (dirs.track.empty() || !available(dirs.track, trkid)) {
        if (dirs.track.empty())
            dos::cprintf("Tarvik looked for tracks\\%s in %s: there is no such directory.\n", trkid.c_str(),
                         dirs.game.c_str());
        else
            dos::cprintf("Tarvik looked for the track in %s: it has no %s.txt.\n", dirs.track.c_str(), trkid.c_str());
        bar(Dialogue::strip_from(2));
        outtextxy(Dialogue::choice(0), "This track is not available. Choose another...");
        refusal_signal();
        dos::getch();
        return back_to_menu(dirs);
    }

    bar(Dialogue::strip);
    Preparation prep;
    bool lp = true;
    if (answer) {
        lp = *answer == LoadSource::LP || !txt_check(dirs.track, type);
    } else if (dos::find_directory(dirs.track, "tarvik")) {
        outtextxy(Dialogue::row(0), "I have found some pre-saved TXT-files in this track's directory.");
        outtextxy(Dialogue::row(2), "Would you like to import datas from 'LP' or 'TXT' files ?   T / L");
        for (;;) {
            const int c = dos::getch();
            if (c == 't') {
                lp = !txt_check(dirs.track, type);
                break;
            }
            if (c == 'l') break;
            if (c == dos::KEY_ESC) return back_to_menu(dirs);
            refusal_signal();
        }
    }
    if (lp) lp_check(dirs.track, type, may_write ? nullptr : &prep.unwritten);
    prep.source = lp ? LoadSource::LP : LoadSource::TXT;
    prep.N = record_count(dirs.track, prep.unwritten);
    return prep;
}
