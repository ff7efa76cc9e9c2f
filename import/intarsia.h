// Intarsia: every area of one colour is knitted from its own bobbin, so areas too small
// to be worth a bobbin are merged into a neighbour.
#pragma once

#include <span>
#include <vector>

#include "import/colour.h"

namespace import {

// Merges every area (stitches of one colour that touch along a side) of fewer than
// min_area stitches into the neighbouring area it shares the longest edge with; of equal
// edges, into the one closest in colour (CIEDE2000), then the first met. The smallest
// areas go first (of equal ones, the first in reading order), and an area that grows by a
// merge is taken again while it is still too small; an area without neighbours stays.
// -1 stitches are empty and stay so; min_area 1 or less changes nothing.
void merge_small_areas(int width, int height, std::vector<int>& map, std::span<const Lab> palette,
                       int min_area);

} // namespace import
