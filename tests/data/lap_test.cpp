#include <gtest/gtest.h>

#include "data/lap.h"

namespace {

TEST(Lap, RecordNumbersAndIndicesComeBackOntoTheLap) {
    const struct {
        int value, N, record, index;  // value as a record number, and as an index
    } cases[] = {
        {1, 10, 1, 1},     {10, 10, 10, 0},    {11, 10, 1, 1},   {0, 10, 10, 0},     {-1, 10, 9, 9},
        {-9, 10, 1, 1},    {-10, 10, 10, 0},   {20, 10, 10, 0},  {21, 10, 1, 1},     {35, 10, 5, 5},
        {-25, 10, 5, 5},   {2420, 2420, 2420, 0}, {2421, 2420, 1, 1}, {4841, 2420, 1, 1},
        // A lap of no records leaves the value as it is.
        {7, 0, 7, 7},      {-3, 0, -3, -3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lap_record(c.value, c.N), c.record) << c.value << " of " << c.N;
        EXPECT_EQ(lap_index(c.value, c.N), c.index) << c.value << " of " << c.N;
    }
}

}  // namespace
