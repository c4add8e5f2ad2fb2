/*
 * Compares the records byte for byte with a copy from the last check, and runs check_table again
 * only when they, N or the game differ.
 */
#include "editor/findings.h"

#include <algorithm>
#include <cstring>

const std::vector<Finding>& Findings::of(const MTRX& m, int N, GameCode type) {
    // Keeps the byte count below within the table's RECORDS rows.
    N = std::clamp(N, 0, RECORDS);
    const std::size_t bytes = static_cast<std::size_t>(N) * sizeof m[0];
    if (checked_ && N == N_ && type == type_ && std::memcmp(checked_->data(), m.data(), bytes) == 0) return list_;
    if (!checked_) checked_ = new_table();
    std::memcpy(checked_->data(), m.data(), bytes);
    N_ = N;
    type_ = type;
    list_ = check_table(m, N, game_limits(type));
    marked_.reset();
    // A finding with a negative record stays in the list but gets no mark.
    for (const Finding& f : list_)
        if (f.record >= 0) marked_.set(static_cast<std::size_t>(f.record));
    return list_;
}
