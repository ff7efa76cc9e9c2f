// How well the chart's symbols stand apart on the printed page: each drawn as the chart
// pages draw it, in a cell of the default size, and compared ink for ink.
#pragma once

#include <span>
#include <vector>

#include "pattern/error.h"

namespace pattern {

// A symbol as it prints in a cell of the default 3 mm at 300 dots per inch: its font, its
// size (three quarters of the cell), its ink centred; blurred by a Gaussian of one dot
// (0.085 mm), as ink spreads and as the eye sees a small mark. Coverage 0..1, row by row.
struct Symbol_image {
    int side = 0;
    std::vector<float> coverage;
};
std::vector<Symbol_image> symbol_images(Error* error); // indices 0..253; 0 is empty

// How far apart two symbols are: the ink that differs between them as a share of all
// their ink, sum |a - b| / sum (a + b); 0 for the same symbol, 1 for two that share no ink.
double symbol_distance(const Symbol_image& a, const Symbol_image& b);

// The candidates in order of how well each stands apart from those before it: the first
// as given, then each time the one whose nearest symbol already placed is farthest
// (ties to the earlier candidate). A symbol confusable with one already placed
// (chart::confusable_group) waits until every other candidate is placed.
std::vector<int> distinct_order(std::span<const int> candidates,
                                const std::vector<Symbol_image>& images);

} // namespace pattern
