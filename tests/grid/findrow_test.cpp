// The chart grid store: row selection at every band boundary and the clearing.
#include <gtest/gtest.h>

#include <string>

#include "grid/findrow.h"

namespace {

// Checks that Find_row points this_row at the right row of six separate arrays, which together
// hold rows 0 to 479. Writes go through this_row, so Find_row must come before each access to
// another row. The arrays outlive a test, so the tests clear or overwrite what they rely on.
TEST(FindRow, EveryBandBoundarySelectsTheRightRow) {
    struct Case {
        int j;
        unsigned char* row;
    } cases[] = {
        {0, top_40[0]},           {39, top_40[39]},         {40, top_top[0]},
        {139, top_top[99]},       {140, top_middle[0]},     {239, top_middle[99]},
        {240, bottom_middle[0]},  {339, bottom_middle[99]}, {340, bottom_bottom[0]},
        {439, bottom_bottom[99]}, {440, bottom_40[0]},      {479, bottom_40[39]},
    };
    for (const Case& c : cases) {
        Find_row(c.j);
        EXPECT_EQ(this_row, c.row) << c.j;
    }
}

TEST(FindRow, AWriteIsSeenByThatRowOnly) {
    // Stitches left by another test would break the zero checks below.
    clear_whole_grid(0);
    Find_row(239);
    this_row[5] = 77;
    for (int j = 0; j < GRID_ROWS; ++j) {
        Find_row(j);
        for (int i = 0; i < GRID_COLS; ++i)
            ASSERT_EQ(this_row[i], j == 239 && i == 5 ? 77 : 0) << j << "," << i;
    }
}

TEST(FindRow, ClearingEmptiesEveryStitchAndWritesItsProgressMarks) {
    for (int j = 0; j < GRID_ROWS; ++j) {
        Find_row(j);
        this_row[j % GRID_COLS] = 3;
    }
    testing::internal::CaptureStdout();
    clear_whole_grid(1);
    std::string marks = testing::internal::GetCapturedStdout();
    // These are 440 marks for 480 rows, so a mark does not stand for exactly one row.
    EXPECT_EQ(marks, std::string(100, '&') + std::string(100, '!') + std::string(100, '?') +
                         std::string(100, '*') + std::string(40, '$'));
    for (int j = 0; j < GRID_ROWS; ++j) {
        Find_row(j);
        for (int i = 0; i < GRID_COLS; ++i)
            ASSERT_EQ(this_row[i], 0);
    }
}

} // namespace
