#pragma once
// Lap time, average and top speed of a racing line, in the three variants
// the program uses.

#include "data/mtrx.h"

struct PanelStats {
    double lap = 0;      // seconds
    double average = 0;  // mph; 0 when no pair of records qualifies
    double top = 0;      // mph
};
// The status panel's variant (End key): pairs of neighbours in double precision.
PanelStats panel_stats(const MTRX& m, int N);
// The status panel's seconds of the pair (a, a + 1), at their mean speed; 0
// where either speed is 0 or they cancel.
double panel_pair_time(const MTRX& m, int a);

struct ExportStats {
    float lap = 0;
    double average = 0;
    float top = 0;
};
// The export's variant: every record at its own speed, single precision.
ExportStats export_stats(const MTRX& m, int N);

// The animation's time in seconds of the pair (a, a + 1) at their mean
// speed, from speeds in single precision; 0 when either speed is zero or
// they cancel. Records from N on read as zeros.
double animation_pair_time(const MTRX& m, int a, int N);
// The animation's full-lap time: the pairs 0 to N - 2 summed in single precision.
float animation_lap_time(const MTRX& m, int N);
