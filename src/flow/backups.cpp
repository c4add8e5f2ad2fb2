/*
 * Keeps copies of files in backup sets, directories named by a calendar stamp, and removes the
 * oldest sets. A Set takes its stamp when constructed but makes its directory only when keep meets
 * the first file to copy. Names are read and ordered by number_of and older, on which both the
 * choice of a new name and the order of removal in rotate rest.
 */
#include "flow/backups.h"

#include <algorithm>
#include <cstdlib>

#include "platform/host_dirs.h"
#include "platform/host_files.h"

namespace backups {

namespace {

// The set's place among those of one second: 1 for the first, then 2, 3 ...
// 0 for no set name.
unsigned long number_of(std::string_view name) {
    if (!dos::parse_calendar_stamp(name.substr(0, 15))) return 0;
    if (name.size() == 15) return 1;
    const std::string_view n = name.substr(16);
    // The plain stamp is already number 1, so "-1" is refused, and so is "-02", which leaves one
    // spelling for each number. Nine digits at most keep the value within unsigned long.
    if (name[15] != '-' || n.empty() || n.size() > 9 || n[0] == '0' ||
        n.find_first_not_of("0123456789") != std::string_view::npos)
        return 0;
    const unsigned long number = std::strtoul(std::string(n).c_str(), nullptr, 10);
    return number >= 2 ? number : 0;
}

// Numbers are compared as numbers, because as text "-10" would come before "-2".
bool older(const std::string& a, const std::string& b) {
    const int stamps = a.compare(0, 15, b, 0, 15);
    return stamps != 0 ? stamps < 0 : number_of(a) < number_of(b);
}

std::string joined(const std::string& dir, const std::string& name) { return dir + "/" + name; }

bool remove_set(const std::string& set) {
    bool all = true;
    // The removal stands before && so that one failure does not keep the rest from being tried.
    for (const std::string& file : files_of(set)) all = dos::remove_host_path(joined(set, file)) && all;
    if (dos::host_path_kind(joined(set, EXPORTS)) == dos::HostPathKind::DIRECTORY)
        all = dos::remove_host_path(joined(set, EXPORTS)) && all;
    return dos::remove_host_path(set) && all;
}

}  // namespace

bool is_set_name(std::string_view name) { return number_of(name) != 0; }

std::string new_set_name(const std::string& stamp, const std::vector<std::string>& names) {
    unsigned long last = 0;
    for (const std::string& name : names)
        if (name.compare(0, 15, stamp) == 0) last = std::max(last, number_of(name));
    // One past the highest number, not the first gap: beside a plain stamp and "-3" the new set is
    // "-4", so it sorts as the newest of its second.
    return last == 0 ? stamp : stamp + "-" + std::to_string(last + 1);
}

std::vector<std::string> sets_in_order(const std::vector<std::string>& names) {
    std::vector<std::string> sets;
    for (const std::string& name : names)
        if (is_set_name(name)) sets.push_back(name);
    std::sort(sets.begin(), sets.end(), older);
    return sets;
}

std::vector<std::string> sets_of(const std::string& track_backups) {
    std::vector<std::string> sets;
    for (std::string& name : sets_in_order(dos::list_host_directory(track_backups).value_or(std::vector<std::string>{})))
        if (dos::host_path_kind(joined(track_backups, name)) == dos::HostPathKind::DIRECTORY) sets.push_back(std::move(name));
    return sets;
}

std::vector<std::string> files_of(const std::string& set_directory) {
    std::vector<std::string> files;
    const auto list = [](const std::string& dir) {
        return dos::list_host_directory(dir).value_or(std::vector<std::string>{});
    };
    // Files directly in the set and in its EXPORTS directory are listed, the latter with that
    // directory in front, so each name can be joined to the set's path. Other directories are
    // passed over.
    for (const std::string& name : list(set_directory)) {
        const std::string path = joined(set_directory, name);
        if (dos::host_path_kind(path) == dos::HostPathKind::FILE) files.push_back(name);
        else if (name == EXPORTS && dos::host_path_kind(path) == dos::HostPathKind::DIRECTORY)
            for (const std::string& inner : list(path))
                if (dos::host_path_kind(joined(path, inner)) == dos::HostPathKind::FILE)
                    files.push_back(std::string(EXPORTS) + "/" + inner);
    }
    std::sort(files.begin(), files.end());
    return files;
}

Set::Set(std::string track_backups, const dos::CalendarTime& when)
    : track_backups_(std::move(track_backups)), stamp_(dos::calendar_stamp(when)) {}

// The outcome is remembered: a set once made is used again, and after a failure no later call
// tries anew.
bool Set::make() {
    if (!name_.empty()) return true;
    if (failed_ || !dos::make_host_directories(track_backups_)) {
        failed_ = true;
        return false;
    }
    // A set of the same name made meanwhile (another run) is not shared:
    // the next name is tried.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto names = dos::list_host_directory(track_backups_);
        if (!names) break;
        const std::string name = new_set_name(stamp_, *names);
        if (dos::make_host_directory(joined(track_backups_, name))) {
            name_ = name;
            return true;
        }
        // If the name is still missing, the failure was not a clash with another run, and trying
        // further names is given up.
        if (dos::host_path_kind(joined(track_backups_, name)) == dos::HostPathKind::MISSING) break;
    }
    failed_ = true;
    return false;
}

bool Set::keep(const std::string& from, const std::string& name) {
    // A missing source counts as success and comes before make, so no empty set is made for it.
    if (dos::host_path_kind(from) != dos::HostPathKind::FILE) return true;  // nothing to keep
    if (!make()) return false;
    const std::string set = joined(track_backups_, name_);
    const std::size_t slash = name.rfind('/');
    if (slash != std::string::npos && !dos::make_host_directories(joined(set, name.substr(0, slash)))) return false;
    return dos::copy_host_file(from, joined(set, name));
}

bool rotate(const std::string& track_backups, const std::string& made) {
    std::vector<std::string> others = sets_of(track_backups);
    const bool has_made = std::erase(others, made) > 0;
    const std::size_t room = has_made ? KEPT - 1 : KEPT;
    bool all = true;
    // The set just made is not in others but takes one of the KEPT places. With KEPT + 1 others
    // beside it, the two oldest go. Adding room to k, rather than subtracting it from the size,
    // avoids unsigned wraparound when there are few sets.
    for (std::size_t k = 0; k + room < others.size(); ++k) all = remove_set(joined(track_backups, others[k])) && all;
    return all;
}

}  // namespace backups
