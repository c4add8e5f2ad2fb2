/*
 * Replaces files of a track and keeps copies of the old ones in backup sets, directories named by
 * the time of the save. replace_in_track drives a save: it passes over files whose bytes already
 * match, has a Set copy the old files, and only then writes the new ones. A Set is built under a
 * name ending in ".part"; finishing it writes its list of sizes and checksums, makes room among
 * the older sets and renames it, in that order. finish_cut_off_sets does the same for ".part"
 * directories that an interrupted run left behind.
 */
#include "files/backups.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "data/journal.h"
#include "data/mtrx.h"
#include "files/paths.h"
#include "platform/dosfile.h"
#include "platform/host_dirs.h"
#include "platform/host_files.h"
#include "platform/os_files.h"

namespace backups {

namespace {

// A set being built: "STAMP.part", or "original.part".
constexpr std::string_view PART = ".part";

// The set's place among those of one second: 1 for the first, then 2, 3 ...
// 0 for no set name.
unsigned long number_of(std::string_view name) {
    // A bare stamp has to be settled before substr(16), which throws when the name is shorter than
    // 16 characters.
    if (!dos::parse_calendar_stamp(name.substr(0, 15))) return 0;
    if (name.size() == 15) return 1;
    const std::string_view n = name.substr(16);
    // No leading zero, so that each number has one spelling, and at most nine digits, so that it
    // fits a 32-bit unsigned long.
    if (name[15] != '-' || n.empty() || n.size() > 9 || n[0] == '0' ||
        n.find_first_not_of("0123456789") != std::string_view::npos)
        return 0;
    const unsigned long number = std::strtoul(std::string(n).c_str(), nullptr, 10);
    // "STAMP-1" is no set name, since the first set of a second carries no number.
    return number >= 2 ? number : 0;
}

// Stamps have a fixed width with the year first, so comparing them as text puts them in order of
// time. The numbers are compared as numbers, or "-10" would come before "-9".
bool older(const std::string& a, const std::string& b) {
    const int stamps = a.compare(0, 15, b, 0, 15);
    return stamps != 0 ? stamps < 0 : number_of(a) < number_of(b);
}

using files::joined;
using files::last_name;

// A real directory, not a link to one: nothing is made or removed through a link.
bool own_directory(const std::string& path) {
    return !dos::os::is_link(path) && dos::host_path_kind(path) == dos::HostPathKind::DIRECTORY;
}

bool own_file(const std::string& path) {
    return !dos::os::is_link(path) && dos::host_path_kind(path) == dos::HostPathKind::FILE;
}

// The contents go before the directories that hold them. Each removal stands to the left of "&&
// all", so one failure does not stop the rest. The list has a line of its own because files_of
// leaves it out.
bool remove_set(const std::string& set) {
    bool all = true;
    for (const std::string& file : files_of(set)) all = dos::remove_host_path(joined(set, file)) && all;
    if (own_file(joined(set, LIST))) all = dos::remove_host_path(joined(set, LIST)) && all;
    if (own_directory(joined(set, EXPORTS))) all = dos::remove_host_path(joined(set, EXPORTS)) && all;
    return dos::remove_host_path(set) && all;
}

// The entry of `dir` that `name` is to DOS, as it is stored; empty for none.
std::string entry_as_stored(const std::string& dir, const std::string& name) {
    const auto names = dos::list_host_directory(dir);
    if (!names) return {};
    // An exact match wins over one that is the same only to DOS, which matters on a host that can
    // hold two spellings side by side.
    if (std::find(names->begin(), names->end(), name) != names->end()) return name;
    for (const std::string& entry : *names)
        if (dos::same_name(entry, name)) return entry;
    return {};
}

// The list of the set's files, each read back from the set, and the track's
// exact name; written into the set.
bool write_list(const std::string& set, const std::string& track) {
    SetList list;
    list.track = last_name(track);
    for (const std::string& name : files_of(set)) {
        const auto bytes = dos::read_host_file(joined(set, name));
        // A copy that cannot be read back fails the list, and with it the naming of the set.
        if (!bytes) return false;
        list.files.push_back({name, bytes->size(), journal::crc32(*bytes)});
    }
    return dos::write_host_copy(joined(set, LIST), list_text(list));
}

// A set in the making given its name: its list written, room made among
// the older sets, then renamed.
bool settle(const std::string& part, const std::string& final_path, const std::string& track) {
    // The list comes before the rename, so a set reaches its final name only with its list
    // written. The result of make_room is not used: an old set that cannot be removed does not
    // hold up the new one.
    if (!write_list(part, track)) return false;
    make_room(dos::host_parent(part), last_name(track));
    return dos::rename_host_file(part, final_path);
}

// Copies the file into the set directory as `name`.
bool copy_into(const std::string& set, const std::string& from, const std::string& name) {
    // A name such as EXPORTS/FILE needs its directory in the set first; one level is made, and one
    // already there is used again.
    const std::size_t slash = name.rfind('/');
    if (slash != std::string::npos && !own_directory(joined(set, name.substr(0, slash))) &&
        !dos::make_host_directory(joined(set, name.substr(0, slash))))
        return false;
    return dos::copy_host_file(from, joined(set, name));
}

// The original set, made once, whole before anything is replaced: the
// track's files as they are now. False when it could not be made.
bool make_original(const std::string& track_backups, const std::string& track) {
    const std::string original = joined(track_backups, ORIGINAL);
    // Whatever already has this name ends the matter, so later saves do not overwrite the first
    // state kept.
    if (dos::os::exists(original)) return true;
    const std::string part = original + std::string(PART);
    if (own_directory(part)) remove_set(part);  // left by a cut-off save
    if (!dos::make_host_directories(track_backups) || !dos::make_host_directory(part)) return false;
    for (const std::string& name : track_files(track))
        if (!copy_into(part, track_path(track, name), name)) {
            // The original is all or nothing: one file that cannot be copied discards the others
            // too.
            remove_set(part);
            return false;
        }
    if (write_list(part, track) && dos::rename_host_file(part, original)) return true;
    remove_set(part);
    return false;
}

}  // namespace

bool is_set_name(std::string_view name) { return number_of(name) != 0; }

// Counts on from the highest number in use and does not fill gaps: beside STAMP and STAMP-3 the
// next is STAMP-4, so the newest set still sorts last. Names ending in ".part" count as 0 and take
// no number.
std::string new_set_name(const std::string& stamp, const std::vector<std::string>& names) {
    unsigned long last = 0;
    for (const std::string& name : names)
        if (name.compare(0, 15, stamp) == 0) last = std::max(last, number_of(name));
    return last == 0 ? stamp : stamp + "-" + std::to_string(last + 1);
}

std::vector<std::string> sets_in_order(const std::vector<std::string>& names) {
    std::vector<std::string> sets;
    for (const std::string& name : names)
        if (is_set_name(name)) sets.push_back(name);
    std::sort(sets.begin(), sets.end(), older);
    return sets;
}

// A file or a link that has a set's name is passed over, and a directory that cannot be listed
// gives no sets.
std::vector<std::string> sets_of(const std::string& track_backups) {
    std::vector<std::string> sets;
    for (std::string& name : sets_in_order(dos::list_host_directory(track_backups).value_or(std::vector<std::string>{})))
        if (own_directory(joined(track_backups, name))) sets.push_back(std::move(name));
    return sets;
}

// Names are relative to the set, those of exports with the EXPORTS directory in front, which is
// the form track_path takes. Links are left out, and the set's own list too.
std::vector<std::string> files_of(const std::string& set_directory) {
    std::vector<std::string> files;
    const auto list = [](const std::string& dir) {
        return dos::list_host_directory(dir).value_or(std::vector<std::string>{});
    };
    for (const std::string& name : list(set_directory)) {
        const std::string path = joined(set_directory, name);
        if (name != LIST && own_file(path)) files.push_back(name);
        else if (name == EXPORTS && own_directory(path))
            for (const std::string& inner : list(path))
                if (own_file(joined(path, inner))) files.push_back(std::string(EXPORTS) + "/" + inner);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Each file's line holds the size, the checksum as eight hex digits and the name: size 1234 and
// checksum 0xab give "1234 000000ab NAME". The name is added outside the buffer, so its length is
// not bound by the 64 characters.
std::string list_text(const SetList& list) {
    std::string text = "tarvik backup set\ntrack " + list.track + "\n";
    char line[64];
    for (const SetList::File& f : list.files) {
        std::snprintf(line, sizeof line, "%llu %08lx ", static_cast<unsigned long long>(f.size),
                      static_cast<unsigned long>(f.crc));
        text += line + f.name + "\n";
    }
    return text;
}

// Strict: one bad line refuses the whole list. A list with its two heading lines and no files is
// accepted.
std::optional<SetList> parse_list(std::string_view text) {
    SetList list;
    std::size_t at = 0;
    int line_number = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) return std::nullopt;  // cut off
        const std::string line(text.substr(at, end - at));
        at = end + 1;
        ++line_number;
        if (line_number == 1) {
            if (line != "tarvik backup set") return std::nullopt;
        } else if (line_number == 2) {
            if (line.rfind("track ", 0) != 0) return std::nullopt;
            list.track = line.substr(6);
        } else {
            unsigned long long size = 0;
            unsigned long crc = 0;
            int used = 0;
            // %n does not count in sscanf's result, so two conversions are a full match. In "1234
            // 000000ab NAME" it sets used to 14, where the name begins; a line that ends there has
            // no name and is refused.
            if (std::sscanf(line.c_str(), "%llu %8lx %n", &size, &crc, &used) != 2 || used == 0 ||
                static_cast<std::size_t>(used) >= line.size())
                return std::nullopt;
            list.files.push_back({line.substr(static_cast<std::size_t>(used)), size, static_cast<std::uint32_t>(crc)});
        }
    }
    if (line_number < 2) return std::nullopt;
    return list;
}

// A missing, linked, unreadable or malformed list all give nullopt, which make_room has to tell
// from a list that names another track.
std::optional<SetList> list_of(const std::string& set_directory) {
    const std::string path = joined(set_directory, LIST);
    if (!own_file(path)) return std::nullopt;
    const auto text = dos::read_host_file(path);
    return text ? parse_list(*text) : std::nullopt;
}

// Directory and file are each looked up as they are stored, so a file there in another case is
// read and replaced under its own spelling. What is not there yet keeps the name as given, which
// makes the path usable for a new file.
std::string track_path(const std::string& track, const std::string& name) {
    std::string dir = track;
    std::string file = name;
    if (const std::size_t slash = name.find('/'); slash != std::string::npos) {
        const std::string exports = entry_as_stored(track, name.substr(0, slash));
        dir = joined(track, exports.empty() ? name.substr(0, slash) : exports);
        file = name.substr(slash + 1);
    }
    const std::string stored = entry_as_stored(dir, file);
    return joined(dir, stored.empty() ? file : stored);
}

std::vector<std::string> track_files(const std::string& track) {
    std::vector<std::string> names;
    // Each slot can have two files, the table and its export; only those present are named.
    for (int slot = 1; slot <= 10; ++slot)
        for (const std::string& name : {std::string(filenames[slot]), std::string(EXPORTS) + "/" + filenames2[slot]})
            if (dos::host_path_kind(track_path(track, name)) == dos::HostPathKind::FILE) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

// The stamp is fixed here, but nothing is made on the disk until a file has to be kept.
Set::Set(std::string track_backups, std::string track, const dos::CalendarTime& when)
    : track_backups_(std::move(track_backups)), track_(std::move(track)), stamp_(dos::calendar_stamp(when)) {}

bool Set::make() {
    // keep calls this for each file, so a set already begun is simply used. A failure is
    // remembered, and later calls do not try again.
    if (!part_.empty()) return true;
    if (failed_ || !dos::make_host_directories(track_backups_)) {
        failed_ = true;
        return false;
    }
    // The original is whole before the first file is replaced; without it
    // the save still keeps its own set.
    make_original(track_backups_, track_);
    // A set in the making of the same stamp (another run) is not shared.
    for (int attempt = 1; attempt < 100; ++attempt) {
        // The tries are STAMP.part, STAMP-2.part and so on.
        std::string part = joined(track_backups_, stamp_);
        if (attempt > 1) part.append("-").append(std::to_string(attempt));
        part.append(PART);
        if (dos::make_host_directory(part)) {
            part_ = part;
            return true;
        }
        // When nothing of that name exists, the failure has another cause than a taken name, and
        // another number would not help.
        if (!dos::os::exists(part)) break;
    }
    failed_ = true;
    return false;
}

bool Set::keep(const std::string& from, const std::string& name) {
    if (dos::host_path_kind(from) != dos::HostPathKind::FILE) return true;  // nothing to keep
    // The set is made only once there is a file to keep, so a save of new files alone leaves no
    // set behind.
    if (!make()) return false;
    if (!copy_into(part_, from, name)) return false;
    kept_.push_back(name);
    return true;
}

void Set::drop(const std::string& name) {
    // Only a name that keep recorded is removed. This has to come before finish, which writes the
    // list from the files then in the set.
    if (std::erase(kept_, name) > 0) dos::remove_host_path(joined(part_, name));
}

std::string Set::finish() {
    if (part_.empty()) return {};
    const std::string part = std::move(part_);
    // A moved-from string has no certain content; cleared, it makes a second finish return an
    // empty path.
    part_.clear();
    // The copies may all have been dropped again, and an empty set is not worth a place among
    // those kept.
    if (kept_.empty()) {
        remove_set(part);
        return {};
    }
    kept_.clear();
    // The final number is chosen now, from the sets that have their names, so it can differ from
    // the one in the making: STAMP-2.part may become STAMP.
    const std::string name = new_set_name(stamp_, dos::list_host_directory(track_backups_).value_or(std::vector<std::string>{}));
    const std::string final_path = joined(track_backups_, name);
    // A set that cannot take its name stays as it is, to be finished at the
    // next opening; its copies are the only ones of those files.
    if (!settle(part, final_path, track_)) return part;
    return final_path;
}

namespace {

// Whether a name in a backup directory is a set's being built.
bool is_part_name(std::string_view name) { return name.size() > PART.size() && name.ends_with(PART); }

}  // namespace

bool has_cut_off_sets(const std::string& track_backups) {
    const auto names = dos::list_host_directory(track_backups);
    return names && std::any_of(names->begin(), names->end(), [](const std::string& name) { return is_part_name(name); });
}

// Goes through the sets in the making that were left behind and either gives each its name or
// removes it, depending on whether its copies still differ from the track.
void finish_cut_off_sets(const std::string& track_backups, const std::string& track) {
    for (const std::string& name : dos::list_host_directory(track_backups).value_or(std::vector<std::string>{})) {
        if (!is_part_name(name)) continue;
        const std::string part = joined(track_backups, name);
        if (!own_directory(part)) continue;
        const std::string stem = name.substr(0, name.size() - PART.size());
        // A partial original is of no use as the whole first state; make_original starts a new one
        // at the next save.
        if (stem == ORIGINAL) {
            remove_set(part);
            continue;
        }
        // A directory that ends in ".part" but does not begin with a stamp is left alone.
        if (!dos::parse_calendar_stamp(std::string_view(stem).substr(0, 15))) continue;
        std::vector<std::string> kept;
        for (const std::string& file : files_of(part)) {
            const auto copy = dos::read_host_file(joined(part, file));
            const auto now = dos::read_host_file(track_path(track, file));
            // A copy equal to the track's file now holds nothing the track lacks. When either
            // cannot be read the copy stays, as it may be the only one.
            if (copy && now && *copy == *now) dos::remove_host_path(joined(part, file));
            else kept.push_back(file);
        }
        if (kept.empty()) {
            remove_set(part);
            continue;
        }
        // The first 15 characters are the stamp without the number of the making, so the set is
        // numbered afresh.
        const std::string final_name = new_set_name(
            stem.substr(0, 15), dos::list_host_directory(track_backups).value_or(std::vector<std::string>{}));
        settle(part, joined(track_backups, final_name), track);
    }
}

bool make_room(const std::string& track_backups, const std::string& track_name) {
    std::vector<std::string> sets = sets_of(track_backups);
    // A set of a directory of another spelling (a case twin's, before it
    // was one) is not this track's to remove.
    std::erase_if(sets, [&](const std::string& set) {
        // A set whose list cannot be read counts as this track's and can be removed; only a list
        // naming another track protects one.
        const auto list = list_of(joined(track_backups, set));
        return list && list->track != track_name;
    });
    bool all = true;
    // The sets are oldest first, and one place is left for the set about to be named: with exactly
    // KEPT sets the oldest goes, with one fewer none does. Adding on the left avoids a subtraction
    // from size() that would wrap below zero.
    for (std::size_t k = 0; k + (KEPT - 1) < sets.size(); ++k) all = remove_set(joined(track_backups, sets[k])) && all;
    return all;
}

// Two passes over the changing files: all old contents are copied before the first is replaced, so
// a failed copy ends the save with the track untouched.
Replaced replace_in_track(const std::string& track_backups, const std::string& track,
                          const std::vector<NewFile>& files, const dos::CalendarTime& when) {
    Replaced r;
    std::vector<const NewFile*> changing;
    for (const NewFile& f : files) {
        const auto now = dos::read_host_file(track_path(track, f.name));
        // A file that already has these bytes counts as written, with no copy kept and no write
        // made.
        if (now && *now == f.bytes) r.written.push_back(track_path(track, f.name));
        else changing.push_back(&f);
    }
    if (changing.empty()) return r;
    // Each old file kept by its name on the disk.
    const auto inside = [&](const NewFile* f) {
        // keep and drop both get their name from here, so a drop finds the copy that keep
        // recorded.
        const std::size_t slash = f->name.find('/');
        return (slash == std::string::npos ? std::string() : std::string(EXPORTS) + "/") +
               last_name(track_path(track, f->name));
    };
    Set set(track_backups, track, when);
    for (const NewFile* f : changing)
        if (!set.keep(track_path(track, f->name), inside(f))) {
            // errno is taken before finish makes calls that can change it. The one error is
            // reported for all changing files, since none of them is written.
            const int error = errno;
            r.backed_up = false;
            for (const NewFile* g : changing) r.unwritten.push_back({track_path(track, g->name), error});
            r.set = set.finish();  // nothing was replaced: it keeps nothing
            return r;
        }
    for (const NewFile* f : changing) {
        const std::string path = track_path(track, f->name);
        const std::string dir = path.substr(0, path.rfind('/'));
        // An export may be the first one of its track, so its directory is made just before the
        // write.
        if (dos::host_path_kind(dir) == dos::HostPathKind::MISSING) dos::make_host_directory(dir);
        dos::remove_replacement_temporaries(dir, last_name(path));
        if (dos::replace_host_file(path, f->bytes)) {
            // One failed write does not stop the others: its copy is dropped, and the set goes on
            // to hold the files that were replaced.
            r.written.push_back(path);
        } else {
            const int error = errno;  // before the drop's own calls
            set.drop(inside(f));
            r.unwritten.push_back({path, error});
        }
    }
    // Empty when no set was needed or none of its copies remained; the ".part" path when the set
    // could not take its name.
    r.set = set.finish();
    return r;
}

}  // namespace backups
