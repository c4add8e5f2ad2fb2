// tarvik-lp unlock: a track's lock removed, which an editor that ended on
// another machine left behind.
#include <cstdio>

#include "command.h"
#include "files/program_files.h"
#include "files/track_lock.h"
#include "game_dirs.h"
#include "platform/host_files.h"
#include "platform/os_files.h"
#include "platform/processes.h"
#include "platform/shown_path.h"

namespace lp_tool {

extern const Command UNLOCK;

namespace {

int run(const Arguments& args) {
    if (args.operands.size() != 2) return usage(UNLOCK, "unlock wants GAMEDIR TRKID");
    // The operand must pass as a track key before it becomes part of the path of a file to delete.
    const auto key = track_key(args.operands[1]);
    if (!key) return usage(UNLOCK, "'" + args.operands[1] + "' is no track directory's name");
    std::string program, error;
    if (!program_directory(args.operands[0], program, error)) {
        report(error);
        return 1;
    }
    const std::string path = lock_path(program, *key);
    // A track without a lock counts as success, so unlocking twice gives 0 both times.
    if (dos::os::status(path).kind == dos::os::Kind::NONE) {
        std::printf("%s is not locked\n", key->c_str());
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // An editor that runs here keeps its lock: two at once would undo each other's saves.
    const auto holder = read_lock(path);
    // The process number alone is not enough, since the system reuses numbers: if the lock names
    // 4100 and 4100 is now a later process, the start times differ and the lock goes. A lock from
    // another host, without a start time, or that read_lock cannot make out is removed too.
    if (holder && holder->host == dos::os::host_name() && !holder->started.empty() &&
        dos::os::process_start_time(holder->pid) == holder->started) {
        report(*key + ": open in Tarvik " + std::to_string(holder->pid) + ", which runs here; not unlocked");
        return 1;
    }
    if (!dos::remove_host_path(path)) {
        report(dos::shown_path(path) + ": cannot be removed");
        return 1;
    }
    // holder was read before the removal, so its details can still be shown; it is empty when the
    // lock gave none.
    if (holder)
        std::printf("unlocked %s (Tarvik %lu on %s since %s)\n", key->c_str(), holder->pid, holder->host.c_str(),
                    holder->since.c_str());
    else
        std::printf("unlocked %s\n", key->c_str());
    // The lock is already gone here; 1 means only that the message could not be written out.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

const Command UNLOCK = {
    "unlock", "unlock GAMEDIR TRKID", "removes a track's lock left behind",
    "Removes GAMEDIR/tarvik/journal/TRKID.lock, the lock of the editor that has the track open,\n"
    "when that editor no longer runs: one of another machine, which the editor never takes over\n"
    "by itself. The lock of an editor running on this machine is kept (status 1).\n",
    {}, run};

}  // namespace lp_tool
