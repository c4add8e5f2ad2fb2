// tarvik-lp restore: a backup set copied back into its track.
#include <cstdio>
#include <vector>

#include "command.h"
#include "files.h"
#include "flow/backups.h"
#include "flow/program_files.h"
#include "game_dirs.h"
#include "platform/calendar.h"
#include "platform/host_dirs.h"
#include "platform/host_files.h"
#include "platform/shown_path.h"
#include "platform/standard_output.h"

namespace lp_tool {

extern const Command RESTORE;

namespace {

struct Copy {
    std::string from;  // in the set
    std::string to;    // in the track or its export directory
    std::string name;  // in the set: "race.lp", "tarvik/race.txt"
};

// Where each file of the set goes: an LP file into the track directory, an
// export into its export directory, each onto the file there of that name
// without regard to case. False with `error` when the export directory is
// needed and cannot be made.
bool places(const std::string& set, const std::string& track, std::vector<Copy>& copies, std::string& error) {
    std::string exports;
    for (const std::string& name : backups::files_of(set)) {
        const std::size_t slash = name.find('/');
        std::string dir = track;
        if (slash != std::string::npos) {
            if (exports.empty()) {
                const std::string found = entry_named(track, backups::EXPORTS);
                exports = joined(track, found.empty() ? backups::EXPORTS : found);
                if (found.empty() && !dos::make_host_directories(exports)) {
                    error = exports + ": cannot be made";
                    return false;
                }
            }
            dir = exports;
        }
        const std::string file = name.substr(slash == std::string::npos ? 0 : slash + 1);
        const std::string there = entry_named(dir, file);
        copies.push_back({joined(set, name), joined(dir, there.empty() ? file : there), name});
    }
    return true;
}

int run(const Arguments& args) {
    if (args.operands.size() != 3) return usage(RESTORE, "restore wants GAMEDIR TRKID SET");
    const std::string& game = args.operands[0];
    const std::string& set_name = args.operands[2];
    const auto key = track_key(args.operands[1]);
    if (!key) return usage(RESTORE, "'" + args.operands[1] + "' is no track directory's name");
    std::string program, track, error;
    if (!program_directory(game, program, error) || !track_directory(game, *key, track, error)) {
        report(error);
        return 1;
    }
    const std::string sets = backups_path(program, *key);
    const std::string set = joined(sets, set_name);
    if (!backups::is_set_name(set_name) || dos::host_path_kind(set) != dos::HostPathKind::DIRECTORY) {
        report(set + ": no such backup set (tarvik-lp backups " + game + " " + *key + ")");
        return 1;
    }
    std::vector<Copy> copies;
    if (!places(set, track, copies, error)) {
        report(error);
        return 1;
    }
    if (copies.empty()) {
        report(set + ": the set holds no files");
        return 1;
    }

    // What the restore replaces is kept first, in a set of its own and by
    // its name on the disk; when that cannot be done nothing is replaced.
    backups::Set before(sets, dos::local_calendar_time());
    for (const Copy& c : copies)
        if (!before.keep(c.to, c.name.substr(0, c.name.find('/') + 1) + base_name(c.to))) {
            report(c.to + ": cannot be backed up; nothing restored");
            return 1;
        }

    int status = 0;
    for (const Copy& c : copies) {
        const std::size_t slash = c.to.rfind('/');
        dos::remove_replacement_temporaries(c.to.substr(0, slash), c.to.substr(slash + 1));
        if (dos::copy_host_file(c.from, c.to)) {
            dos::print(stdout, "restored %s\n", dos::shown_path(c.to).c_str());
        } else {
            report(c.to + ": cannot be written; it is as it was");
            status = 1;
        }
    }
    // The set restored from may be the oldest; it goes only once it is copied.
    if (!before.name().empty()) {
        backups::rotate(sets, before.name());
        dos::print(stdout, "the files it replaced are in %s\n", dos::shown_path(joined(sets, before.name())).c_str());
    }
    return std::fflush(stdout) == 0 ? status : 1;
}

}  // namespace

const Command RESTORE = {
    "restore", "restore GAMEDIR TRKID SET", "copies a backup set back into its track",
    "Copies the files of the backup set SET of the track TRKID (tarvik-lp backups lists them) back:\n"
    "LP files into GAMEDIR/tracks/TRKID, exports into its tarvik/ directory. The files it replaces\n"
    "are first kept in a new backup set; when they cannot be, nothing is restored. Each file is\n"
    "replaced whole or not at all.\n",
    {}, run};

}  // namespace lp_tool
