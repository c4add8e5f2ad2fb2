// tarvik-lp restore: a backup set copied back into its track.
#include <cstdio>
#include <optional>
#include <vector>

#include "command.h"
#include "files.h"
#include "files/backups.h"
#include "files/program_files.h"
#include "game_dirs.h"
#include "platform/calendar.h"
#include "platform/host_dirs.h"
#include "platform/host_files.h"
#include "platform/os_files.h"
#include "platform/shown_path.h"
#include "platform/standard_output.h"
#include "data/exports.h"
#include "data/journal.h"
#include "data/lp_codec.h"
#include "data/mtrx.h"
#include "platform/dosfile.h"

namespace lp_tool {

// Copies a backup set back into the track it came from, all of it or nothing if any file of the
// set is in doubt. run resolves the program directory and the track, takes the track's lock, and
// compares the set with its list in both directions: fault_of judges each entry found, and a
// second loop looks for listed files that are absent. Only then does replace_in_track back up and
// replace the track's files. The lock is held from before the checks until run returns.
extern const Command RESTORE;

namespace {

// What is wrong with a file of the set, or nothing: a name no LP file or
// export of a track has, anything but a regular file, and bytes unlike its
// list's (or, in a set from before lists, no whole LP file or export).
std::optional<std::string> fault_of(const std::string& set, const std::string& name,
                                    const std::optional<backups::SetList>& list) {
    const std::size_t slash = name.find('/');
    // For "tarvik/race.txt" slash is 6 and file becomes "race.txt"; without a slash the whole name
    // is taken. LP names count only at the top of the set, export names only below a directory.
    const std::string file = name.substr(slash == std::string::npos ? 0 : slash + 1);
    const bool lp_name = slash == std::string::npos && slot_of_lp_name(file) != 0;
    bool export_name = false;
    // The loop does not run for a name without a slash. The directory must match EXPORTS exactly,
    // while the file may differ in case from the export name of any slot from 1 to 10.
    for (int slot = 1; slot <= 10 && slash != std::string::npos; ++slot)
        export_name = export_name || (name.substr(0, slash) == backups::EXPORTS && dos::same_name(file, filenames2[slot]));
    if (!lp_name && !export_name) return "no LP file or export of a track";
    const std::string path = joined(set, name);
    // A link is refused even when it leads to a regular file.
    if (dos::os::is_link(path) || dos::host_path_kind(path) != dos::HostPathKind::FILE) return "not a regular file";
    const auto bytes = dos::read_host_file(path);
    if (!bytes) return "cannot be read";
    // With a list, the list alone decides: the name must match exactly, and the CRC is computed
    // only once the size agrees. The contents are not parsed in this case.
    if (list) {
        for (const backups::SetList::File& f : list->files)
            if (f.name == name) {
                if (f.size == bytes->size() && f.crc == journal::crc32(*bytes)) return std::nullopt;
                return "not as the set's list says (size or CRC-32)";
            }
        return "not in the set's list";
    }
    if (lp_name) {
        const long long count = lp_count_field(*bytes);
        // The range is tested before the cast, so a wild count field cannot overflow the int. The
        // size must be exactly that of a file with this count; extra bytes at the end are a fault
        // too.
        if (count < MIN_RECORDS || count > RECORDS || bytes->size() != lp_file_size(static_cast<int>(count)))
            return "no whole LP file";
        return std::nullopt;
    }
    if (!read_export(*bytes, ExportFormat::TXT).table) return "no export";
    return std::nullopt;
}

// Every entry of the set as a file name of a set ("race.lp",
// "tarvik/race.txt"), the list left out, whatever it is.
std::vector<std::string> entries_of(const std::string& set) {
    std::vector<std::string> names;
    for (const std::string& name : dos::list_host_directory(set).value_or(std::vector<std::string>{})) {
        const std::string path = joined(set, name);
        if (name == backups::LIST) continue;
        // The exports directory is opened one level deep. A link or a plain file of that name goes
        // to the else branch and is listed as it is, so that fault_of refuses it and the restore
        // stops instead of passing it over.
        if (name == backups::EXPORTS && !dos::os::is_link(path) &&
            dos::host_path_kind(path) == dos::HostPathKind::DIRECTORY) {
            for (const std::string& inner : dos::list_host_directory(path).value_or(std::vector<std::string>{}))
                names.push_back(std::string(backups::EXPORTS) + "/" + inner);
        } else {
            names.push_back(name);
        }
    }
    return names;
}

// The track directories of GAMEDIR/tracks whose names are TRKID's without
// regard to case.
std::vector<std::string> tracks_named(const std::string& game, const std::string& trkid) {
    std::vector<std::string> found;
    const std::string tracks = entry_named(game, "tracks");
    if (tracks.empty()) return found;
    // Can find more than one only where the host keeps names apart that differ just in case, such
    // as "Oval" and "oval".
    for (const std::string& name : dos::list_host_directory(joined(game, tracks)).value_or(std::vector<std::string>{}))
        if (dos::same_name(name, trkid) && dos::host_path_kind(joined(joined(game, tracks), name)) == dos::HostPathKind::DIRECTORY)
            found.push_back(joined(joined(game, tracks), name));
    return found;
}

int run(const Arguments& args) {
    if (args.operands.size() != 3) return usage(RESTORE, "restore wants GAMEDIR TRKID SET|original");
    const std::string& game = args.operands[0];
    const std::string& set_name = args.operands[2];
    const auto key = track_key(args.operands[1]);
    if (!key) return usage(RESTORE, "'" + args.operands[1] + "' is no track directory's name");
    std::string program, track, error;
    if (!program_directory(game, program, error) || !track_directory(game, *key, track, error)) {
        report(error);
        return 1;
    }
    // Twins share one key: a set of one must not land in the other.
    if (const auto twins = tracks_named(game, args.operands[1]); twins.size() > 1) {
        std::string names;
        for (const std::string& t : twins) names += (names.empty() ? "" : ", ") + dos::shown_path(t);
        report(args.operands[1] + ": names several track directories (" + names + "); nothing restored");
        return 1;
    }
    const auto sets = usable_backups_path(program, track);
    const std::string set = joined(backups_path(program, *key), set_name);
    // The name must have the form of a set or be the original, and the track's backups must be
    // usable; otherwise the tests below stop the restore before the path is touched. sets is
    // dereferenced further down on the strength of this test.
    const bool set_named = (backups::is_set_name(set_name) || set_name == backups::ORIGINAL) && sets;
    // A set that a cut-off save left unnamed takes its name under the lock,
    // and may be the one asked for: the lock comes first then.
    std::optional<TrackLockHold> hold;
    if (set_named && backups::has_cut_off_sets(*sets) && !lock_for_writing(program, track, *key, hold)) return 1;
    // Looks at the directory only after the lock above, since a cut-off set may have received its
    // name just then.
    if (!set_named || dos::os::is_link(set) || dos::host_path_kind(set) != dos::HostPathKind::DIRECTORY) {
        report(dos::shown_path(set) + ": no such backup set (tarvik-lp backups " + dos::shown_path(game) + " " +
               *key + ")");
        return 1;
    }
    // Skipped when the lock was already taken for a cut-off set; it is not taken twice.
    if (!hold && !lock_for_writing(program, track, *key, hold)) return 1;
    const auto list = backups::list_of(set);
    // Compares the exact name, where the key does not tell twins apart: a set made from "Oval" is
    // refused for "oval" even if only one of them exists now.
    if (list && list->track != base_name(track)) {
        report(dos::shown_path(set) + ": a set of the track directory '" + list->track + "', not of " +
               dos::shown_path(track));
        return 1;
    }
    std::vector<backups::NewFile> files;
    int status = 0;
    // Goes on after a fault so that one run names each bad file; status remembers that there was
    // one, and nothing is written while the loop runs.
    for (const std::string& name : entries_of(set)) {
        if (const auto fault = fault_of(set, name, list)) {
            report(dos::shown_path(joined(set, name)) + ": " + *fault);
            status = 1;
            continue;
        }
        files.push_back({name, *dos::read_host_file(joined(set, name))});
    }
    // The other direction: the loop above sees only entries that are present, so a listed file
    // that has vanished shows up only here. Sets without a list cannot be checked this way.
    if (list)
        for (const backups::SetList::File& f : list->files)
            if (!dos::os::exists(joined(set, f.name))) {
                report(dos::shown_path(joined(set, f.name)) + ": in the set's list, not in the set");
                status = 1;
            }
    if (status != 0) {
        report(dos::shown_path(set) + ": nothing restored");
        return 1;
    }
    if (files.empty()) {
        report(dos::shown_path(set) + ": the set holds no files");
        return 1;
    }

    // What the restore replaces is kept first, in a set of its own; when
    // that cannot be done nothing is replaced.
    const backups::Replaced r = backups::replace_in_track(*sets, track, files, dos::local_calendar_time());
    if (!r.backed_up) {
        report(dos::shown_path(r.unwritten.front().path) + ": cannot be backed up; nothing restored");
        return 1;
    }
    for (const std::string& path : r.written) dos::print(stdout, "restored %s\n", dos::shown_path(path).c_str());
    for (const backups::Replaced::Unwritten& f : r.unwritten)
        report(dos::shown_path(f.path) + ": cannot be written: " + dos::error_text(f.error) + "; it is as it was");
    if (!r.set.empty()) dos::print(stdout, "the files it replaced are in %s\n", dos::shown_path(r.set).c_str());
    // Status 0 needs both the messages flushed and no file unwritten. Files restored before
    // another one failed stay restored.
    return std::fflush(stdout) == 0 && r.unwritten.empty() ? 0 : 1;
}

}  // namespace

const Command RESTORE = {
    "restore", "restore GAMEDIR TRKID SET|original", "copies a backup set back into its track",
    "Copies the files of the backup set SET of the track TRKID (tarvik-lp backups lists them), or of\n"
    "its original set, back: LP files into GAMEDIR/tracks/TRKID, exports into its tarvik/ directory.\n"
    "Each file must be a regular file of an LP file's or export's name, as the set's list gives its\n"
    "size and CRC-32 (in a set from before lists: a whole LP file by its count, or an export); when\n"
    "one is not, each such is named and nothing is restored. The files it replaces are first kept in\n"
    "a new backup set; when they cannot be, nothing is restored. A file whose bytes are those of the\n"
    "set is left alone; each other is replaced whole or not at all. A track open in the editor is\n"
    "refused, and the track is held against the editor while the restore writes.\n",
    {}, run};

}  // namespace lp_tool
