#pragma once
// One editor per track: journal/KEY.lock in the program directory names the
// process that has the track open (host paths, for the editor and
// tarvik-lp alike). A lock whose process no longer runs on this host is
// stale and may be taken over; one of another host, or of a process whose
// start the system does not tell, never is, so such a process writes none
// itself: it would hold the track for good. The page's tabs are such
// processes, but their host locks the track among them as well (a Web
// Lock, gone with its tab): a tab writes the lock file while it has that
// lock, and a tab's lock file no tab has that lock for is stale in a page.

#include <optional>
#include <string>

#include "platform/host.h"

struct LockHolder {
    unsigned long pid = 0;
    std::string started;  // the process's start as the system gives it; empty: unknown
    std::string host;     // the machine it runs on
    std::string since;    // when it took the lock, "YYYYMMDD-HHMMSS"
    bool operator==(const LockHolder&) const = default;
};

enum class LockOutcome {
    TAKEN,      // the track is this process's
    TOOK_OVER,  // likewise, from a stale lock
    HELD,       // another editor has it: nothing may be written
    NONE,       // none is written (a process whose start is not told); nothing stops the writes
    UNWRITTEN,  // likewise, as none could be written (no journal directory, a system error)
    LINKED,     // likewise, as a link stands where the lock goes (none is written through one)
};

struct TrackLock {
    LockOutcome outcome = LockOutcome::NONE;
    LockHolder other;  // TOOK_OVER: the ended editor; HELD: the one that holds it
    std::string path;  // of the lock this process holds; empty when none
};

// program/journal/KEY.lock.
std::string lock_path(const std::string& program, const std::string& key);
// The lock's holder; nullopt when no lock is there or it says nothing whole.
std::optional<LockHolder> read_lock(const std::string& path);
// Takes the track's lock for this process, `now` the calendar stamp to
// record, taking over a stale one; `tab` is the track's lock among the
// page's tabs, taken first.
TrackLock take_track_lock(const std::string& program, const std::string& key, const std::string& now,
                          const dos::TabLock& tab = {});
// Before a save writes: whether the track is still this process's. A lock
// that is simply gone (removed by hand, or by tarvik-lp unlock on another
// machine) is written again where none is, as no editor took the track
// meanwhile: one that did would have left its own. One that names another
// process now, or says nothing whole, makes the lock HELD by it.
bool keep_track_lock(TrackLock& lock, const std::string& now);
// Removes the lock when it is still this process's.
void release_track_lock(TrackLock& lock);

// The message line's words for a lock another editor holds, and for one
// taken over.
std::string held_notice(const LockHolder& other);
std::string took_over_notice(const LockHolder& ended);
// The message line's words for a track no lock can be written for: a link
// in the way, or a lock that could not be written.
constexpr const char* LOCK_IN_THE_WAY = "A link where the lock belongs: another Tarvik may open this.";
constexpr const char* LOCK_UNWRITTEN = "No lock could be written: another Tarvik may open this.";

// Holds a track's lock for a scope, and its lock among the page's tabs
// where `tabs`, the host, keeps one.
class TrackLockHold {
public:
    TrackLockHold(const std::string& program, const std::string& key, const std::string& now,
                  dos::Host* tabs = nullptr);
    ~TrackLockHold();
    TrackLockHold(const TrackLockHold&) = delete;
    TrackLockHold& operator=(const TrackLockHold&) = delete;
    const TrackLock& lock() const { return lock_; }
    // keep_track_lock of the lock held.
    bool keep(const std::string& now) { return keep_track_lock(lock_, now); }

private:
    dos::Host* tabs_ = nullptr;  // where the tabs' lock was taken
    std::string tab_lock_;       // its name: the lock file's path
    TrackLock lock_;
};
