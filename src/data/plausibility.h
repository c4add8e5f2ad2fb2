#pragma once
// The plausibility check of a racing line: records the game would drive
// badly (a stop, a swerve, braking beyond the car) and LP files it would
// read wrongly. Findings carry numbers, not text, so that the editor can
// check a whole lap after every change; finding_text words one of them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/mtrx.h"

enum class Severity { WARNING, ERROR };

enum class FindingKind {
    // An LP file as a whole.
    NO_COUNT_FIELD,      // value: the file's size in bytes
    COUNT_OUT_OF_RANGE,  // value: the count field
    SHORTER_THAN_COUNT,  // value: the records it holds, limit: its count field
    TRAILING_BYTES,      // value: the bytes after the records, limit: the records
    COUNT_NOT_RACE,      // value: the count field, limit: race.lp's
    // A record; "from" is the neighbour before it, around the lap.
    SPEED_NOT_POSITIVE,  // value: mph
    SPEED_TOO_HIGH,      // value: mph, limit: mph
    BRAKING,             // value: g, limit: g
    ACCELERATING,        // value: g, limit: g
    SPIKE,               // value: the smaller departure, + above / - below both neighbours; limit: the threshold met
    LATERAL_JUMP,        // value: feet from the record before, limit: feet
};

struct Finding {
    FindingKind kind;
    Severity severity;
    int record = -1;  // index 0 to N - 1; -1 for the whole file
    int field = -1;   // SPEED, CORIOLIS or POSITION; -1 for the whole file
    int from = -1;    // the neighbour before the record (N - 1 for record 0 on a closed lap)
    double value = 0;
    double limit = 0;
};

// The thresholds. A game's defaults come from game_limits; braking and
// accelerating are only checked where a limit is set.
struct CheckLimits {
    double top_mph = 300;
    std::optional<double> brake_g, accel_g;
    double spike_mph = 5;
    double spike_ft = 3;
    // A coriolis spike departs by more than this many median steps (the
    // median size of the change between neighbouring records of the file),
    // by more than the floor, and by more than the steps just outside its
    // neighbours (which a smooth apex never does); coriolis_spike replaces
    // all three with an absolute threshold.
    double coriolis_spike_steps = 4;
    double coriolis_spike_floor = 0.1;
    std::optional<double> coriolis_spike;
    double lateral_jump_ft = 3;
};
// The constant acceleration, in g, that takes the car from raw speed r1 to
// r2 over one record spacing (3.325 m, as the lap statistics take it);
// negative where it brakes. (v2^2 - v1^2) / 2s is a product of the raw
// speeds' squares and one constant.
constexpr double G_PER_RAW_SQUARED =
    SPEED_FACTOR * (1.6093 / 3.6) * SPEED_FACTOR * (1.6093 / 3.6) / (2 * 3.325) / 9.80665;
inline double acceleration_g(std::int32_t r1, std::int32_t r2) {
    const double a = r1, b = r2;
    return (b * b - a * a) * G_PER_RAW_SQUARED;
}

// IndyCar Racing II: braking 5.0 g, accelerating 1.5 g; the NASCAR games
// 2.5 g and 1.0 g. No game: no braking or accelerating limit.
CheckLimits game_limits(std::optional<GameCode> game);

// The records of the first N of a table that break a limit, in record
// order. On a closed lap (the lap the game drives) record N is followed by
// record 1, and the neighbours across that seam are checked as any others;
// `closed_lap` false checks only the neighbours inside 1 to N (the records
// a short file holds).
std::vector<Finding> check_table(const MTRX& m, int N, const CheckLimits& limits, bool closed_lap = true);

// The findings about an LP file as a whole, from its bytes: a count field
// outside 10 to 2420, fewer records than the count field says, bytes after
// the records, and, where race_count is given (race.lp's count field, from
// which the game takes the records of every file of the track), a
// different count.
std::vector<Finding> check_lp_file(std::string_view bytes, std::optional<long long> race_count = std::nullopt);

// A short text in display units for a message or a report line:
// "braking 6.2 g from record 121, over 5 g". Record numbers count from 1.
std::string finding_text(const Finding& f);
// A word for the kind, for machine-read reports: "braking", "lateral-jump".
const char* finding_kind_word(FindingKind kind);
