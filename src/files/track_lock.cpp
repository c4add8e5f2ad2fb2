#include "files/track_lock.h"

#include <cerrno>
#include <cstdio>
#include <sstream>
#include <vector>

#include "data/journal.h"
#include "platform/calendar.h"
#include "platform/host_dirs.h"
#include "platform/host_files.h"
#include "platform/os_files.h"
#include "platform/processes.h"

namespace {

constexpr const char* FIRST_LINE = "tarvik lock";

std::string lock_text(const LockHolder& h) {
    return std::string(FIRST_LINE) + "\npid " + std::to_string(h.pid) + "\nstarted " + h.started + "\nhost " +
           h.host + "\nsince " + h.since + "\n";
}

std::optional<LockHolder> parse_lock(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != FIRST_LINE) return std::nullopt;
    LockHolder h;
    int fields = 0;
    while (std::getline(in, line)) {
        const std::size_t space = line.find(' ');
        const std::string name = line.substr(0, space), value = space == std::string::npos ? "" : line.substr(space + 1);
        if (name == "pid" && !value.empty() && value.find_first_not_of("0123456789") == std::string::npos &&
            value.size() < 12)
            h.pid = std::stoul(value), ++fields;
        else if (name == "started") h.started = value, ++fields;
        else if (name == "host") h.host = value, ++fields;
        else if (name == "since") h.since = value, ++fields;
    }
    return fields == 4 ? std::optional(h) : std::nullopt;
}

LockHolder this_process(const std::string& now) {
    LockHolder me;
    me.pid = dos::os::process_id();
    me.started = dos::os::process_start_time(me.pid).value_or("");
    me.host = dos::os::host_name();
    me.since = now;
    return me;
}

// Whether the holder has certainly ended: a process of this host whose id
// now names no process, or another one, started at another time. A lock of
// this very process is one an earlier run in it left. A tab of a page, which
// tells no start, has ended when this one holds the tabs' lock of the track.
bool ended(const LockHolder& holder, const LockHolder& me, bool sole_tab) {
    if (sole_tab && holder.started.empty()) return holder.host == me.host;
    if (holder.host != me.host || holder.host.empty() || holder.started.empty() || me.started.empty()) return false;
    if (holder.pid == me.pid && holder.started == me.started) return true;
    return dos::os::process_start_time(holder.pid) != holder.started;
}

// Writes the lock whole under a name of its own, then gives it the lock's
// name where none is: the lock is never seen half written. (The system's
// calls themselves: the test hook's file faults are for the saves.)
bool create_lock(const std::string& path, const LockHolder& me) {
    const std::size_t slash = path.rfind('/');
    const std::string temp =
        path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".tmp-" + std::to_string(me.pid) + "-0";
    dos::os::remove_file(temp);
    std::FILE* stream = dos::os::create_new(temp, nullptr);
    if (!stream) return false;
    const std::string text = lock_text(me);
    const bool written =
        std::fwrite(text.data(), 1, text.size(), stream) == text.size() && dos::os::flush_to_disk(stream);
    const bool closed = std::fclose(stream) == 0;
    const bool placed = written && closed && dos::os::rename_new(temp, path);
    const int error = errno;
    dos::os::remove_file(temp);
    errno = error;
    return placed;
}

// The mark that one taker alone is taking over the lock whose text is
// `text`: made exclusively, so that of the editors that found that lock
// stale only one removes it. A lock that was removed never comes back with
// the same text (another process, or another time), so a taker that comes
// late and finds no mark makes one and then sees the lock changed.
std::string takeover_mark(const std::string& path, const std::string& text) {
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(journal::crc32(text)));
    return path + ".taking-" + crc;
}

// Makes the mark, naming this process, where none is: a file made
// exclusively, which only one taker can do on any file system (a rename
// where nothing is can be preceded where there are no hard links). One
// half written says nothing whole: no one's to take over.
bool create_mark(const std::string& mark, const LockHolder& me) {
    std::FILE* stream = dos::os::create_new(mark, nullptr);
    if (!stream) return false;
    const std::string text = lock_text(me);
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    return std::fclose(stream) == 0 && written;
}

// Removes the stale lock at `path` whose text is `text`, if this process
// is the one to take it over; false when another is. A mark left by a
// taker that ended half way is itself taken over the same way, once (where
// that too was cut off, the track stays held until the lock is cleared by
// hand, which loses nothing).
bool remove_stale_lock(const std::string& path, const std::string& text, const LockHolder& me, bool sole_tab,
                       int depth = 1) {
    const std::string mark = takeover_mark(path, text);
    if (!create_mark(mark, me)) {
        if (errno != EEXIST || depth == 0) return false;
        const auto marked = dos::read_host_file(mark);
        const auto taker = marked ? parse_lock(*marked) : std::nullopt;
        if (!taker || !ended(*taker, me, sole_tab) || !remove_stale_lock(mark, *marked, me, sole_tab, depth - 1) ||
            !create_mark(mark, me))
            return false;
    }
    // The mark is this process's: nobody else removes the lock as read.
    return dos::read_host_file(path) == text && dos::os::remove_file(path);
}

// What takers of the lock killed half way left, and the marks of takeovers
// done: none of them stands for a lock any more.
void remove_cut_off_lock_temporaries(const std::string& path, const std::string& key) {
    const std::string dir = dos::host_parent(path);
    for (const std::string& name : dos::os::list_directory(dir).value_or(std::vector<std::string>{}))
        if (dos::is_replacement_temporary(name, key + ".lock") || name.starts_with(key + ".lock.taking-"))
            dos::os::remove_file(dir + "/" + name);
}

}  // namespace

std::string lock_path(const std::string& program, const std::string& key) {
    return program + "/journal/" + key + ".lock";
}

std::optional<LockHolder> read_lock(const std::string& path) {
    const auto text = dos::read_host_file(path);
    return text ? parse_lock(*text) : std::nullopt;
}

TrackLock take_track_lock(const std::string& program, const std::string& key, const std::string& now,
                          const dos::TabLock& tab) {
    TrackLock lock;
    // Another tab has the track (nothing may be written, not even the
    // journal's directory): its lock file as the tabs keep it tells since when.
    if (tab.outcome == dos::TabLock::HELD) {
        lock.outcome = LockOutcome::HELD;
        lock.other = parse_lock(tab.lock_file).value_or(LockHolder{});
        return lock;
    }
    const std::string path = lock_path(program, key);
    const LockHolder me = this_process(now);
    const std::string journal = dos::host_parent(path);
    const bool sole_tab = tab.outcome == dos::TabLock::TAKEN;
    // A process whose start the system does not tell could never have its
    // lock found stale, unless its host locks tracks too: it heeds another's
    // lock and writes none.
    const bool writes_none = me.started.empty() && !sole_tab;
    // No lock where a link leads: none is written, as where none can be, and
    // the user is told that the track is not kept from another editor.
    if (dos::os::way_below(program, "journal/" + key + ".lock") == dos::os::Way::LINK) {
        lock.outcome = writes_none ? LockOutcome::NONE : LockOutcome::LINKED;
        return lock;
    }
    lock.outcome = writes_none ? LockOutcome::NONE : LockOutcome::UNWRITTEN;
    if (dos::os::status(journal).kind != dos::os::Kind::DIRECTORY && !dos::os::make_directory(journal)) return lock;
    if (writes_none) {
        if (const auto text = dos::read_host_file(path)) {
            lock.outcome = LockOutcome::HELD;
            lock.other = parse_lock(*text).value_or(LockHolder{});
        }
        return lock;
    }
    bool took_over = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (create_lock(path, me)) {
            remove_cut_off_lock_temporaries(path, key);
            lock.path = path;
            lock.outcome = took_over ? LockOutcome::TOOK_OVER : LockOutcome::TAKEN;
            return lock;
        }
        // ENOENT: the temporary was cleared away by the editor that took it.
        if (errno != EEXIST && errno != ENOENT) return lock;
        const auto text = dos::read_host_file(path);
        if (!text) continue;  // gone meanwhile: try again
        const auto holder = parse_lock(*text);
        // What no editor wrote whole is no one's to take over either.
        if (!holder || !ended(*holder, me, sole_tab)) {
            lock.outcome = LockOutcome::HELD;
            if (holder) lock.other = *holder;
            return lock;
        }
        lock.other = *holder;
        // A tab's lock is what closing or reloading it leaves (a page can
        // remove no file as it goes): taken without a word, as a window
        // closed leaves none.
        const bool tabs = sole_tab && holder->started.empty();
        if (remove_stale_lock(path, *text, me, sole_tab)) took_over = took_over || !tabs;
    }
    lock.outcome = LockOutcome::HELD;
    return lock;
}

bool keep_track_lock(TrackLock& lock, const std::string& now) {
    if (lock.outcome == LockOutcome::HELD) return false;
    if (lock.path.empty()) return true;  // none to keep: nothing stops the writes
    const LockHolder me = this_process(now);
    std::optional<LockHolder> holder;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (const auto text = dos::read_host_file(lock.path)) {
            holder = parse_lock(*text);
            if (holder && holder->pid == me.pid && holder->host == me.host && holder->started == me.started)
                return true;
            break;
        }
        // Written again where none is; where another took it meanwhile, that one is read.
        if (dos::os::status(lock.path).kind == dos::os::Kind::NONE && create_lock(lock.path, me)) return true;
    }
    lock.outcome = LockOutcome::HELD;
    lock.other = holder.value_or(LockHolder{});
    lock.path.clear();
    return false;
}

void release_track_lock(TrackLock& lock) {
    if (lock.path.empty()) return;
    const auto holder = read_lock(lock.path);
    if (holder && holder->pid == dos::os::process_id() && holder->host == dos::os::host_name())
        dos::os::remove_file(lock.path);
    lock.path.clear();
}

TrackLockHold::TrackLockHold(const std::string& program, const std::string& key, const std::string& now,
                             dos::Host* tabs)
    : tab_lock_(lock_path(program, key)) {
    const dos::TabLock tab = tabs ? tabs->take_tab_lock(tab_lock_) : dos::TabLock{};
    if (tab.outcome == dos::TabLock::TAKEN) tabs_ = tabs;
    lock_ = take_track_lock(program, key, now, tab);
}

// The lock file goes before the tabs' lock, so that no tab finds it without
// that lock and takes it for a stale one while this tab still runs.
TrackLockHold::~TrackLockHold() {
    release_track_lock(lock_);
    if (tabs_) tabs_->release_tab_lock(tab_lock_);
}

std::string held_notice(const LockHolder& other) {
    // A lock that says nothing whole says no time either.
    if (!dos::parse_calendar_stamp(other.since)) return "Open in another Tarvik: nothing here is saved.";
    return "Open in another Tarvik since " + dos::shown_stamp(other.since, dos::ShownPart::TIME) +
           ": nothing here is saved.";
}

std::string took_over_notice(const LockHolder& ended) {
    return "Took over the lock of Tarvik " + std::to_string(ended.pid) + " (ended) of " +
           dos::shown_stamp(ended.since, dos::ShownPart::DAY_AND_TIME) + ".";
}
