// tarvik-lp backups: the backup sets the editor's saves (and restore) made.
#include <cstdio>
#include <vector>

#include "command.h"
#include "files.h"
#include "flow/backups.h"
#include "flow/program_files.h"
#include "game_dirs.h"
#include "platform/host_dirs.h"
#include "platform/shown_path.h"
#include "platform/standard_output.h"

namespace lp_tool {

extern const Command BACKUPS;

namespace {

// "2026-12-22 09:30:15" of a set's name.
std::string time_of(const std::string& set) {
    return set.substr(0, 4) + "-" + set.substr(4, 2) + "-" + set.substr(6, 2) + " " + set.substr(9, 2) + ":" +
           set.substr(11, 2) + ":" + set.substr(13, 2);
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
        for (const std::string& set : backups::sets_of(backups_path(program, key))) {
            std::string line = time_of(set) + "  " + key + "  " + set + " ";
            for (const std::string& file : backups::files_of(joined(backups_path(program, key), set))) line += " " + file;
            dos::print(stdout, "%s\n", dos::shown_path(line).c_str());
            ++sets;
        }
    }
    if (sets == 0) report("no backup sets in " + all + (args.operands.size() == 2 ? " of " + keys[0] : std::string()));
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

const Command BACKUPS = {
    "backups", "backups GAMEDIR [TRKID]", "the backup sets of the files the editor's saves replaced",
    "Lists the backup sets in GAMEDIR/tarvik/backups, of one track or of all: a line a set, oldest\n"
    "first, with its time, the track, the set's name (give it to restore) and its files (an export\n"
    "as tarvik/NAME). Before a save replaces a file the editor copies the old one into a new set;\n"
    "the 20 newest sets of a track are kept.\n",
    {}, run};

}  // namespace lp_tool
