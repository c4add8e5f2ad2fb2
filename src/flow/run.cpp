#include "flow/run.h"

#include <cstdlib>
#include <memory>
#include <new>

#include "display/editor_screen.h"
#include "editor/window_title.h"
#include "files/program_files.h"
#include "files/track_lock.h"
#include "flow/directories.h"
#include "flow/editing.h"
#include "flow/farewell.h"
#include "flow/game_choice.h"
#include "flow/journal_files.h"
#include "flow/loading.h"
#include "flow/working_files.h"
#include "platform/calendar.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/program_exit.h"
#include "title/intro.h"

namespace {

// The message line's notice for a track whose directory name cannot name
// its journal and backups.
constexpr const char* UNUSABLE_NAME = "Track name unfit for a file name: no journal, no backups.";

constexpr std::size_t TABLE_BYTES = sizeof(MTRX);  // 29040

// Room for ten file tables and the clipboard at once, proved before anything
// is shown; the blocks are released again at once.
bool memory_probe() {
    void* blocks[11] = {};
    bool all = true;
    for (auto& b : blocks) {
        b = std::calloc(1, TABLE_BYTES);
        all = all && b != nullptr;
    }
    for (auto* b : blocks) std::free(b);
    return all;
}

bool start_graphics() {
    dos::clrscr();
    int driver = dos::VGA, mode = dos::VGAHI;
    dos::initgraph(&driver, &mode, "");
    const int result = dos::graphresult();
    if (result == dos::grOk) return true;
    dos::cprintf("Graphics error:  %s\n", dos::grapherrormsg(result));
    dos::cprintf("Sorry...");
    return false;
}

int run_phases(const DirectStart& start, const SessionWatch& watch) {
    static_assert(sizeof(MTRX) == 29040);
    if (!memory_probe()) {
        dos::cprintf("Not enough memory. Sorry, I need some more...\n");
        return 1;
    }
    if (!start_graphics()) return 1;

    Intro();
    dos::setfillstyle(dos::SOLID_FILL, dos::BLACK);
    dos::setcolor(dos::LIGHTGRAY);

    Directories dirs = start.program.empty() ? program_directories() : directories_of(start.program);
    dos::host().show_title(window_title(dirs.game.empty() ? dirs.program : dirs.game));
    const GameCode type = start.type ? *start.type : identify_game(dirs);

    Track track;
    std::optional<Track> given = start.track;
    // One editor per track: a second one opens it but writes nothing, not
    // even a missing LP file or the clearing away of what the first one's
    // saves have under way. The lock comes before any of the track's files
    // is looked at, so that what is found there is what the one before left.
    std::optional<TrackLockHold> hold;
    std::optional<Preparation> prep;
    while (!prep) {
        // A given track is tried once; coming back means the menu.
        track = given ? *given : choose_track(type);
        given.reset();
        dirs.track = track_directory(dirs, track.trkid);
        if (const auto key = track_key_of(dirs.track))
            hold.emplace(dirs.program, *key, dos::calendar_stamp(dos::host().calendar_time()), &dos::host());
        const bool held = hold && hold->lock().outcome == LockOutcome::HELD;
        prep = prepare_track(dirs, type, track.trkid, start.source, !held);
        if (!prep) hold.reset();  // back in the menu, the track is no one's
    }
    const auto key = track_key_of(dirs.track);
    const bool elsewhere = hold && hold->lock().outcome == LockOutcome::HELD;
    if (!elsewhere) remove_cut_off_temporaries(dirs.program, dirs.track);

    Tables m;
    const std::vector<std::string> notices =
        load_track_tables(dirs.track, prep->source, prep->N, track.trk, type, m, prep->unwritten);
    draw_editor_screen(type, track.trk);

    // Allocated without throwing, so that a clipboard that cannot be had ends
    // the run with its message instead of escaping run().
    std::unique_ptr<MTRX> clip(new (std::nothrow) MTRX());
    if (!clip) {
        dos::closegraph();
        dos::cprintf("\nNot enough memory. Sorry, I need some more...\n\n");
        return 1;
    }

    Editor ed{m, *clip, prep->N, type, track.MAX, track.MIN, track.trkid};
    ed.loaded = copy_of(m);
    // The notices in their order: the lock, the journal's offer, the loading, the rest.
    if (elsewhere) {
        ed.journal.elsewhere = held_notice(hold->lock().other);
        ed.notify(ed.journal.elsewhere);
    } else if (hold && hold->lock().outcome == LockOutcome::TOOK_OVER) {
        ed.notify(took_over_notice(hold->lock().other));
    } else if (hold && hold->lock().outcome == LockOutcome::LINKED) {
        ed.notify(LOCK_IN_THE_WAY);
    } else if (hold && hold->lock().outcome == LockOutcome::UNWRITTEN) {
        ed.notify(LOCK_UNWRITTEN);
    }
    begin_journal(ed, dirs, prep->source);
    for (const std::string& notice : notices) ed.notify(notice);
    if (!key) ed.notify(UNUSABLE_NAME);
    if (const char* notice = backups_notice(dirs.program, dirs.track)) ed.notify(notice);
    const auto watched = [&] {
        if (watch) watch({m, prep->N, track, prep->source});
    };
    FarewellLines farewell;
    try {
        farewell = edit_session(ed, dirs, hold ? &*hold : nullptr);
    } catch (const dos::ProgramExit&) {
        watched();
        throw;
    }
    watched();

    dos::host().show_title("Tarvik");
    dos::closegraph();
    dos::clrscr();
    say_farewell(farewell);
    return 0;
}

}  // namespace

int run(const DirectStart& start, const SessionWatch& watch) {
    try {
        return run_phases(start, watch);
    } catch (const dos::ProgramExit& e) {
        return e.code;
    }
}
