// tarvik-lp backups: the backup sets the editor's saves (and restore) made.
#include <cstdio>
#include <vector>

#include "command.h"
#include "files.h"
#include "files/backups.h"
#include "files/program_files.h"
#include "game_dirs.h"
#include "platform/host_dirs.h"
#include "platform/os_files.h"
#include "platform/shown_path.h"
#include "platform/standard_output.h"

namespace lp_tool {

// Prints one line for each backup set found under a game's program directory. The first operand is
// resolved to that directory, and the second, when given, narrows the listing to one track key;
// otherwise the keys come from the names in the backups directory. Each key leads to its sets and
// each set to its files, and the set's name itself supplies the time shown.
extern const Command BACKUPS;

namespace {

// "2026-12-22 09:30:15" of a set's name.
std::string time_of(const std::string& set) {
    // The pieces are cut at fixed offsets, and the character at index 8, between date and time, is
    // skipped. A name shorter than 13 characters makes substr throw.
    return set.substr(0, 4) + "-" + set.substr(4, 2) + "-" + set.substr(6, 2) + " " + set.substr(9, 2) + ":" +
           set.substr(11, 2) + ":" + set.substr(13, 2);
}

// A set that a cut-off save left as STAMP.part may hold the only copy of a
// file it replaced: finished as the editor would finish it, it is listed
// and can be restored. Only then is the track's lock taken.
void finish_cut_off_sets_of(const std::string& game, const std::string& program, const std::string& key) {
    std::string track, error;
    if (backups::has_cut_off_sets(backups_path(program, key)) && track_directory(game, key, track, error))
        finish_cut_off_saves(program, track, key);
}

int run(const Arguments& args) {
    if (args.operands.empty() || args.operands.size() > 2)
        return usage(BACKUPS, args.operands.empty() ? "backups wants a game directory" : "backups wants GAMEDIR [TRKID]");
    std::string program, error;
    if (!program_directory(args.operands[0], program, error)) {
        report(error);
        return 1;
    }
    const std::string all = joined(program, "backups");
    std::vector<std::string> keys;
    if (args.operands.size() == 2) {
        const auto key = track_key(args.operands[1]);
        if (!key) return usage(BACKUPS, "'" + args.operands[1] + "' is no track directory's name");
        keys.push_back(*key);
    } else {
        for (const std::string& name : dos::list_host_directory(all).value_or(std::vector<std::string>{}))
            if (track_key(name) == name) keys.push_back(name);
    }
    int sets = 0;
    for (const std::string& key : keys) {
        finish_cut_off_sets_of(args.operands[0], program, key);
        std::vector<std::string> names = backups::sets_of(backups_path(program, key));
        const std::string original = joined(backups_path(program, key), backups::ORIGINAL);
        if (!dos::os::is_link(original) && dos::host_path_kind(original) == dos::HostPathKind::DIRECTORY)
            names.insert(names.begin(), backups::ORIGINAL);
        for (const std::string& set : names) {
            // The original has no time of its own: it is the track before the first save.
            std::string line = (set == backups::ORIGINAL ? std::string("original           ") : time_of(set)) + "  " +
                               key + "  " + set + " ";
            for (const std::string& file : backups::files_of(joined(backups_path(program, key), set))) line += " " + file;
            dos::print(stdout, "%s\n", dos::shown_path(line).c_str());
            ++sets;
        }
    }
    if (sets == 0)
        report("no backup sets in " + dos::shown_path(all) +
               (args.operands.size() == 2 ? " of " + keys[0] : std::string()));
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

const Command BACKUPS = {
    "backups", "backups GAMEDIR [TRKID]", "the backup sets of the files the editor's saves replaced",
    "Lists the backup sets in GAMEDIR/tarvik/backups, of one track or of all: a line a set, the\n"
    "track's original set first, then oldest first, with its time, the track, the set's name (give\n"
    "it to restore) and its files (an export as tarvik/NAME). Before a save replaces a file the\n"
    "editor copies the old one into a new set, and at the first such save every LP file and export\n"
    "of the track into the set 'original', which is kept for good; the 20 newest other sets of a\n"
    "track are kept.\n",
    {}, run};

}  // namespace lp_tool
