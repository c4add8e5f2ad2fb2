#pragma once
// A lap is closed: past its last record comes its first again. The two ways
// the program counts along it, brought back onto the lap however far off
// they lie. A lap of no records leaves them as they are.

// A record number, 1 to N.
inline int lap_record(int record, int N) {
    if ((record >= 1 && record <= N) || N < 1) return record;
    const int r = (record - 1) % N;
    return (r < 0 ? r + N : r) + 1;
}

// A record index, 0 to N - 1.
inline int lap_index(int index, int N) {
    if ((index >= 0 && index < N) || N < 1) return index;
    const int r = index % N;
    return r < 0 ? r + N : r;
}
