#pragma once
// The editor's state, owned by the command loop and changed by its commands.

#include <deque>
#include <string>

#include "data/mtrx.h"
#include "editor/change_history.h"
#include "editor/session_journal.h"
#include "editor/findings.h"

// With AutoStep on, an edit that ends with ENTER is entered again at once on
// the next record, until ESC ends it: the command and the quantity to enter.
struct RepeatMode {
    enum Command { none, typed_entry, adjust_mode } command = none;
    int field = SPEED;  // SPEED, CORIOLIS or POSITION
    bool operator==(const RepeatMode&) const = default;
};

struct Editor {
    Tables& tables;  // m: slots 1 to 10
    MTRX& clip;      // the copy command's clipboard
    int N;
    GameCode game;   // type: the game the track belongs to
    // MAX, MIN: the track's preset lateral bounds for the lap animation;
    // 0 and 0 when none are preset.
    int lateral_max, lateral_min;
    std::string track = {};  // its name, for the window's title

    int slot = RACE_SLOT;  // slot of the current table
    int cursor = 1;        // X: the cursor's record, 1 to N
    int pan = 0;           // Y: the graph's vertical pan in steps of 60 pixels
    int zoom = 1;          // ZOOM: the graph's zoom, 1 to 8
    int autostep = 0;      // the step after an edit: -1, 0 (off) or 1
    int increase = 0;      // the adjust mode's step is 10 to this power, -2 to 2
    RepeatMode repeat = {};

    // News for the message line, shown one a pass: what this pass shows
    // (empty for none) and what waits for the passes after it.
    std::string message = {};
    std::deque<std::string> notices = {};
    // N has once said that Caps Lock is on.
    bool caps_lock_told_at_N = false;

    // The tables as the track's files gave them, by slot (empty where
    // there was no room for the copy).
    Tables loaded = {};
    // The curves drawn under the current ones: none, a slot, or the
    // current file as loaded.
    static constexpr int NO_REFERENCE = 0;
    static constexpr int LOADED_REFERENCE = -1;
    int reference = NO_REFERENCE;
    // The finding marks under the graph; n and N show them the first time,
    // k shows and hides them from then on.
    bool marks = false;
    bool marks_chosen = false;
    Findings findings = {};

    // The changes of the session, to undo and redo, and their journal.
    ChangeHistory history = {};
    SessionJournal journal = {};

    MTRX& current_table() { return *tables[slot]; }
    // The table of the reference curves, or null for none.
    const MTRX* reference_table() const {
        if (reference == LOADED_REFERENCE) return loaded[slot].get();
        return reference >= 1 && reference <= 10 ? tables[reference].get() : nullptr;
    }
    // Queues a notice for the message line of a coming pass.
    void notify(std::string text) { notices.push_back(std::move(text)); }
};
