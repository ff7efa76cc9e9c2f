// Stranded colourwork: the stitches of each row placed, in the chart's colours, so that
// the row keeps the knitting rules (at most N colours, no run of one colour longer than F
// in a row of two or more) with the least total CIEDE2000 from the picture. The search is
// exact: a dynamic programme over the row's stitches for each allowed set of colours.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "chart/colourwork.h"
#include "import/colour.h"

namespace import {

// Each pixel's CIEDE2000 to each palette colour: entry [i * palette.size() + k].
std::vector<double> stitch_costs(std::span<const Lab> pixels, std::span<const Lab> palette);

// The sets of colours a row search tries: every choice of min(per_row, colours) of the
// colours.
long colour_sets(int colours, int per_row);
// The most sets of colours a search is allowed, so that a chart takes seconds, not hours.
constexpr long MAX_COLOUR_SETS = 5000;

// The row search, with its working space kept from row to row. One per thread.
class Stranded_search {
  public:
    Stranded_search(int palette_size, const chart::Stranded_rules& rules);

    // The best row: for stitches whose keep flag is 1, the palette indices (0..P-1) that
    // keep the rules with the least total cost, costs[x * P + k] being stitch x's cost in
    // colour k; -1 for the others. Of equals, the one of a single colour, then the first
    // found.
    std::vector<int> best_row(std::span<const double> costs, std::span<const uint8_t> keep);

  private:
    double sequence_dp(const double* local, int m, int first, int not_last, int* out);
    double set_cost(std::span<const int> set, std::span<const double> costs, bool keep_choice);
    double circular_cost(std::span<const int> set, std::span<const double> costs, double flat_cost);

    int palette_size_;
    chart::Stranded_rules rules_;
    int n_;                              // colours in a set
    std::vector<std::vector<int>> sets_; // every set of n colours
    // Working space. A sequence is stitches worked one after another without an empty
    // stitch between them.
    std::vector<std::vector<int>> sequences_;
    bool circular_ = false; // one sequence, the whole of a round row without an empty
    std::vector<double> local_, prefix_, g_, best1_, best2_, window_values_;
    std::vector<int> arg1_, arg2_, from_, window_, local_choice_, choice_, best_choice_;
    std::vector<double> bounds_;
    std::vector<int> order_;
};

// The total cost of a row's stitches (-1 stitches cost nothing).
double row_cost(std::span<const int> row, std::span<const double> costs, int palette_size);

// Every stitch of a width x height picture placed by the row search; -1 where keep is 0.
// Rows are shared out between a few threads.
std::vector<int> map_stranded(int width, int height, std::span<const Lab> pixels,
                              std::span<const uint8_t> keep, std::span<const Lab> palette,
                              const chart::Stranded_rules& rules);

} // namespace import
