#pragma once
// The plausibility findings of the table the editor shows, worked out again
// whenever the table is not what it was at the last check.

#include <bitset>
#include <memory>
#include <vector>

#include "data/mtrx.h"
#include "data/plausibility.h"

class Findings {
public:
    // The findings of the first N records of m with the game's limits, in
    // record order; the last ones again while m holds what it held then.
    const std::vector<Finding>& of(const MTRX& m, int N, GameCode type);
    // The records (by index) of the findings that `of` gave last.
    const std::bitset<RECORDS>& marked() const { return marked_; }

private:
    std::unique_ptr<MTRX> checked_;  // the records as they were checked
    int N_ = -1;
    GameCode type_ = GameCode::INDYCAR2;
    std::vector<Finding> list_;
    std::bitset<RECORDS> marked_;
};
