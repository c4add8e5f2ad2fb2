#include "flow/exit_menu.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "display/layout.h"
#include "display/signals.h"
#include "files/backups.h"
#include "files/program_files.h"
#include "flow/journal_files.h"
#include "flow/track_files.h"
#include "platform/calendar.h"
#include "platform/dosfile.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/host_files.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"

using namespace dos;

namespace {

// Shown in place of "OK." when a file could not be replaced, in the room of
// that line: why, in words the user can act on. The old file is still
// there, so the user is told and kept in the menu.
const char* failure_text(const std::string& track, const std::string& path, int error) {
    switch (dos::write_trouble(track, path, error)) {
    case dos::WriteTrouble::read_only: return "FAILED: read-only.";
    case dos::WriteTrouble::disk_full: return "FAILED: disk full.";
    case dos::WriteTrouble::no_permission: return "FAILED: no permission.";
    case dos::WriteTrouble::in_use: return "FAILED: in use.";
    case dos::WriteTrouble::other: break;
    }
    return "FAILED: not written.";
}

// What one choice of the menu keeps of the files it replaces: a backup set
// (none when the track may have none), and what the session keeps across
// choices.
struct SaveBackups {
    std::optional<backups::Set> set;
    SaveKeeping& keeping;
    bool outside = false;  // the set keeps a file changed outside

    // Keeps the file at the host path, to go into the set as `inside`; true
    // when it is kept or there is none to keep (none is `there`).
    bool keep(const std::string& host, bool there, const std::string& inside) {
        if (!set) return !there;
        return set->keep(host, inside);
    }
    void drop(const std::string& inside) {
        if (set) set->drop(inside);
    }
    void saved_without(const std::string& host) {
        std::vector<std::string>& unbacked = keeping.unbacked;
        if (std::find(unbacked.begin(), unbacked.end(), host) == unbacked.end()) unbacked.push_back(host);
    }
    // The end of the choice: the set finished, and named when it keeps an
    // outside change.
    void finish() {
        if (!set) return;
        const std::string name = set->finish();
        if (outside && !name.empty()) keeping.outside_kept.push_back(name);
    }
};

std::string last_name(const std::string& host) { return host.substr(host.rfind('/') + 1); }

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
    for (int n = 0; n < 6; ++n) outtextxy(ExitMenuLayout::menu_line(n), lines[n]);
}

// One pass over the game's files: each written, and its line below the
// heading says so.
struct SavePass {
    const char* heading;
    int x;                 // of the file lines
    const char* progress;  // before the file number
    const char* ok;
    const char* ok_no_backup;
    const char* ok_outside_kept;
    const char* indent;    // before the failure text
    std::string (*path)(int slot);
    const char* backup_place;  // where in a backup set the file goes
    std::string (*bytes)(const MTRX& table, int N);
    bool empties_panel;    // each written file's line of the file panel is cleared
    bool exports;          // the TXT files, not the LP files
};

std::string lp_path(int slot) { return filenames[slot]; }
std::string export_path(int slot) { return std::string("tarvik\\") + filenames2[slot]; }

constexpr SavePass LP_PASS = {"Say 'GOOD BYE' to your latest LP-s. Updating...", ExitMenuLayout::lp_file_x,
                              "Encoding file #", "OK.", "OK, no backup.", "OK, outside change kept.", "", lp_path, "",
                              lp_file_bytes, true, false};
constexpr SavePass TXT_PASS = {"Here come some dust to your hard drive...", ExitMenuLayout::export_file_x,
                               "  Creating TXT-file #", "  OK.", "  OK, no backup.", "  OK, outside change kept.", "  ",
                               export_path, "tarvik/", txt_file_bytes, false, true};

// Writes one file of a pass in the track directory unless the disk holds
// its bytes already, keeping the old one first; the line under the file's
// says how it went. False with `error` when it could not be written.
bool save_file(const SavePass& pass, const std::string& track, const std::string& path, const MTRX& table, int N,
               SaveBackups& backup, const char*& line, int& error) {
    const std::string host = dos::resolve(track, path);
    const std::string bytes = pass.bytes(table, N);
    const std::optional<std::string> on_disk = dos::read_host_file(host);
    line = pass.ok;
    if (on_disk == bytes) {  // nothing to replace, nothing to keep
        backup.keeping.known[host] = bytes;
        return true;
    }
    const bool outside = backup.keeping.changed_outside(host, on_disk);
    const std::string inside = pass.backup_place + last_name(host);
    const bool kept = backup.keep(host, on_disk.has_value(), inside);
    if (!replace_track_file(track, path, bytes, &error)) {
        backup.drop(inside);
        return false;
    }
    backup.keeping.known[host] = bytes;
    if (!kept) {
        backup.saved_without(host);
        line = pass.ok_no_backup;
    } else if (outside) {
        backup.outside = true;
        line = pass.ok_outside_kept;
    }
    return true;
}

// Why a file may not be replaced now, or null: another editor has the
// track, or the journal cannot note the replacement first.
const char* journal_refusal(SessionJournal& journal, const SavePass& pass, int slot, const std::string& track,
                            const std::string& path, const MTRX& table, int N, int& error) {
    if (!journal.elsewhere.empty()) {
        error = EBUSY;
        return "FAILED: open elsewhere.";
    }
    if (journal_saved_file(journal, slot, pass.exports, table, N)) return nullptr;
    error = errno;
    return failure_text(track, path, error);
}

// False when any file of the track directory `track` failed. With `refused`
// (an errno) none can be written: each fails for that reason.
bool write_pass(const SavePass& pass, const std::string& track, GameCode type, int N, Tables& m,
                UnwrittenFiles& unwritten, SaveBackups& backup, SessionJournal& journal, int refused = 0) {
    char text[40];
    bool all = true;
    setfillstyle(SOLID_FILL, BLACK);
    // Clean ground for a second attempt after a failed one.
    bar(ExitMenuLayout::save_area);
    setcolor(LIGHTGRAY);
    outtextxy(ExitMenuLayout::save_heading, pass.heading);
    for (int k = 1; k <= files_of_game(type); ++k) {
        const ScreenPoint progress = {pass.x, ExitMenuLayout::file_line_y(k)};
        std::snprintf(text, sizeof text, "%s%d...", pass.progress, k);
        setcolor(LIGHTGRAY);
        outtextxy(progress, text);
        const std::string path = pass.path(k);
        const char* line = pass.ok;
        int error = refused;
        // The journal notes the file first, even one the disk holds already.
        const char* refusal =
            m[k] && !refused ? journal_refusal(journal, pass, k, track, path, *m[k], N, error) : nullptr;
        const bool ok = !refused && !refusal && m[k] && save_file(pass, track, path, *m[k], N, backup, line, error);
        const std::string failed =
            ok ? "" : pass.indent + std::string(refusal ? refusal : failure_text(track, path, error));
        setcolor(LIGHTGRAY);
        settextjustify(LEFT_TEXT, TOP_TEXT);
        outtextxy(line_below(progress, 1), ok ? line : failed.c_str());
        if (ok) note_written_file(journal, k, pass.exports, *m[k]);
        if (ok) unwritten.written(dos::resolve(track, path));
        else unwritten.failed(dos::resolve(track, path), error);
        if (ok && pass.empties_panel) {
            setfillstyle(SOLID_FILL, BLACK);
            bar(ExitMenuLayout::file_panel_line_clear(k));
        }
        if (!ok) {
            refusal_signal();
            all = false;
        }
    }
    return all;
}

bool write_lp_files(const std::string& track, GameCode type, int N, Tables& m, UnwrittenFiles& unwritten,
                    SaveBackups& backup, SessionJournal& journal) {
    return write_pass(LP_PASS, track, type, N, m, unwritten, backup, journal);
}

bool write_exports(const std::string& track, GameCode type, int N, Tables& m, UnwrittenFiles& unwritten,
                   SaveBackups& backup, SessionJournal& journal) {
    // An existing directory is used as it is; one that cannot be made is
    // why every export fails, not the open that would follow.
    int refused = 0;
    if (journal.elsewhere.empty() && dos::mkdir(track, "tarvik") != 0) {
        refused = errno;
        if (dos::find_directory(track, "tarvik")) refused = 0;
    }
    return write_pass(TXT_PASS, track, type, N, m, unwritten, backup, journal, refused);
}

// Before a save writes: the track still this editor's, or else one that
// another editor has open, whose message line says so from now on.
void keep_track(TrackLockHold* hold, SessionJournal& journal) {
    if (hold && journal.elsewhere.empty() && !hold->keep(dos::calendar_stamp(dos::host().calendar_time())))
        journal.elsewhere = held_notice(hold->lock().other);
}

// Where the track's files are, as the user finds them from the game
// directory: "tracks\austral", with the names as they stand on the disk.
std::string track_place(const Directories& dirs) {
    std::string place = dirs.track;
    if (!dirs.game.empty() && place.rfind(dirs.game + "/", 0) == 0) place.erase(0, dirs.game.size() + 1);
    std::replace(place.begin(), place.end(), '/', '\\');
    return place;
}

// The export directory's name as it stands in the track directory.
std::string export_place(const Directories& dirs) {
    const std::string host = dos::resolve(dirs.track, "tarvik");
    return track_place(dirs) + "\\" + host.substr(host.rfind('/') + 1);
}

}  // namespace

void SaveKeeping::remember_track_files(const std::string& track, GameCode type) {
    for (int slot = 1; slot <= files_of_game(type); ++slot)
        for (const std::string& path : {lp_path(slot), export_path(slot)}) {
            const std::string host = dos::resolve(track, path);
            known[host] = dos::read_host_file(host);
        }
}

bool SaveKeeping::changed_outside(const std::string& host, const std::optional<std::string>& on_disk) const {
    if (!on_disk) return false;  // nothing there to keep
    const auto it = known.find(host);
    return it != known.end() && it->second != on_disk;  // a file never read is no one's news
}

void UnwrittenFiles::failed(const std::string& path, int error) {
    written(path);
    files.push_back({path, error});
}

void UnwrittenFiles::written(const std::string& path) {
    std::erase_if(files, [&](const File& f) { return f.path == path; });
}

ExitChoice exit_menu(const Directories& dirs, GameCode type, int N, Tables& m, UnwrittenFiles& unwritten,
                     SaveKeeping& keeping, SessionJournal& journal, TrackLockHold* hold) {
    draw_menu();
    ExitChoice choice = LEAVE_WRITTEN;
    const std::optional<std::string> sets = usable_backups_path(dirs.program, dirs.track);
    for (;;) {
        const int key = getch();
        bool lp = true, txt = true;
        // Each save keeps what it replaces in a set of its own.
        SaveBackups backup{std::nullopt, keeping};
        if (sets) backup.set.emplace(*sets, dirs.track, dos::host().calendar_time());
        if (key == KEY_ENTER || key == KEY_TAB || key == KEY_SPACE) keep_track(hold, journal);
        switch (key) {
        case KEY_ESC: choice = LEAVE_UNSAVED; break;
        case KEY_BACKSPACE: return BACK_TO_EDITOR;
        case KEY_ENTER: lp = write_lp_files(dirs.track, type, N, m, unwritten, backup, journal); break;
        case KEY_TAB: txt = write_exports(dirs.track, type, N, m, unwritten, backup, journal); break;
        case KEY_SPACE:
            lp = write_lp_files(dirs.track, type, N, m, unwritten, backup, journal);
            txt = write_exports(dirs.track, type, N, m, unwritten, backup, journal);
            break;
        default: refusal_signal(); continue;
        }
        backup.finish();
        if (lp && txt) break;
        // Edits would be lost: the menu stays for another choice or a
        // knowing ESC, and says what was not written and where.
        draw_menu();
        setcolor(LIGHTGRAY);
        if (!lp) {
            const std::string text = "Some LP-files were not written in " + track_place(dirs) + ".";
            outtextxy(ExitMenuLayout::unwritten_line(0), text.c_str());
        }
        if (!txt) {
            const std::string text = "Some TXT-files were not written in " + export_place(dirs) + ".";
            outtextxy(ExitMenuLayout::unwritten_line(1), text.c_str());
        }
        outtextxy(ExitMenuLayout::unwritten_line(2), "Choose again.");
    }

    ready_signal();
    setcolor(LIGHTGRAY);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    outtextxy(ExitMenuLayout::ready_to_leave, "Ready to leave.");
    dos::sleep(1);
    return choice;
}
