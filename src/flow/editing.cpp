/*
 * Alternates the command loop and the exit menu until the user leaves, then builds the farewell
 * from what the saves recorded and ends the journal.
 */
#include "flow/editing.h"

#include "editor/command_loop.h"
#include "flow/exit_menu.h"
#include "flow/journal_files.h"
#include "platform/dosfile.h"
#include "platform/shown_path.h"

FarewellLines edit_session(Editor& ed, const Directories& dirs, TrackLockHold* hold) {
    // Both outlive a return to the editor, so a file that failed to save is still reported unless
    // a later save writes it.
    UnwrittenFiles unwritten;
    SaveKeeping keeping;
    // As loaded: what a save finds else on the disk was changed outside.
    keeping.remember_track_files(dirs.track, ed.game);
    ExitChoice choice;
    do {
        command_loop(ed);
        choice = exit_menu(dirs, ed.game, ed.N, ed.tables, unwritten, keeping, ed.journal, hold);
    } while (choice == BACK_TO_EDITOR);

    FarewellLines farewell;
    for (const UnwrittenFiles::File& f : unwritten.files)
        farewell.push_back("Not written: " + dos::shown_path(f.path) + ": " + dos::error_text(f.error));
    for (const std::string& path : keeping.unbacked) farewell.push_back("Saved without a backup: " + dos::shown_path(path));
    for (const std::string& set : keeping.outside_kept)
        farewell.push_back("Changes made outside the editor are kept in " + dos::shown_path(set));
    // Leaving by ESC passes false, even after a save that wrote some of the files.
    if (std::string unsaved = end_journal(ed, choice == LEAVE_WRITTEN); !unsaved.empty())
        farewell.push_back(std::move(unsaved));
    return farewell;
}
