// The chart grid's stitches one at a time, for the tests of the program's commands.
#pragma once

#include "grid/findrow.h"

namespace test_support {

// The stitch in column i, row j of the grid.
inline unsigned char at(int i, int j) {
    Find_row(j);
    return this_row[i];
}
// Sets the stitch in column i, row j of the grid.
inline void put(int i, int j, unsigned char v) {
    Find_row(j);
    this_row[i] = v;
}

} // namespace test_support
