#pragma once
// The editor's state, owned by the command loop and changed by its commands.

#include "data/mtrx.h"

struct Editor {
    Tables& m;       // slots 1 to 10
    MTRX& clip;      // the copy command's clipboard
    int N;
    int type;        // game code
    int MAX, MIN;    // the track's animation bounds

    int slot = 9;    // slot of the current table, tomb
    int X = 1;       // cursor record, 1 to N
    int Y = 0;       // vertical pan in steps of 60 pixels
    int ZOOM = 1;    // 1 to 8
    int autostep = 0;
    int increase = 0;
    int step = 0;    // the repeat mode: 0 read a key, 1-6 re-enter an edit
    char T[16] = {}; // text buffer shared by the value display and the entries

    MTRX& tomb() { return *m[slot]; }
};

// Brings a record number onto the lap once: below 1 add N, above N subtract N.
inline int onto_lap(int x, int N) { return x < 1 ? x + N : (x > N ? x - N : x); }
