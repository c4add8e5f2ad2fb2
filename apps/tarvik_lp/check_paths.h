#pragma once
// The plausibility check of files, track directories and game directories,
// as tarvik-lp check reports it.

#include <optional>
#include <string>
#include <vector>

#include "data/plausibility.h"

namespace lp_tool {

struct CheckRequest {
    std::optional<int> N;     // -n: the records of every file
    std::optional<GameCode> game;  // --game: else the game of the executable found at or above each path
    std::optional<double> brake_g, accel_g, coriolis_spike;
};

struct ReportedFinding {
    std::string path;
    int record = 0;  // 1 to N; 0 for the file as a whole
    int field = -1;  // SPEED, CORIOLIS, POSITION; -1 for the file as a whole
    Severity severity = Severity::ERROR;
    std::string kind;  // finding_kind_word, or "unreadable", "missing"
    std::string text;
};

struct CheckReport {
    std::vector<ReportedFinding> findings;  // path by path, each file's in record order
    std::vector<std::string> notes;         // for standard error: a game not found, -n beyond a file
    int files = 0;                          // the files examined
    int count(Severity s) const;
};

CheckReport check_paths(const std::vector<std::string>& paths, const CheckRequest& request);

// "PATH:RECORD: warning: TEXT" or "PATH: error: TEXT" a line each, then a summary line.
std::string check_report_txt(const CheckReport& report);
// {"files", "errors", "warnings", "findings": [an object per finding]}.
std::string check_report_json(const CheckReport& report);

}  // namespace lp_tool
