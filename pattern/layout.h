// The fixed measures of the pattern's pages, shared by the planner and the drawing.
#pragma once

#include "pattern/pattern.h"

namespace pattern {

// Points for a length in millimetres.
constexpr double mm(double v) {
    return v * 72.0 / 25.4;
}

// Rows or columns that a page repeats from its neighbour.
constexpr int OVERLAP = 2;
// The title lines at the top of every page.
constexpr double HEADER_MM = 14.0;
// Room for numbers and arrows on each side of the grid.
constexpr double LABEL_MM = 9.0;
// One line of the key.
constexpr double KEY_LINE_MM = 7.0;

// One line of the list of bobbins.
constexpr double BOBBIN_LINE_MM = 5.0;
// The size of what ends each row of a colourwork chart.
constexpr double NOTE_PT = 6.5;

// Lines of the key that fit on one page.
int key_lines_per_page(const Size_pt& paper);
// Bobbins that fit on one page.
int bobbin_lines_per_page(const Size_pt& paper);

} // namespace pattern
