// Knitting colourwork: the rules a stranded chart keeps in every row, and the separate
// areas of colour of an intarsia chart, each knitted from its own bobbin. These work on
// a chart's stitches alone, so the converter, the pattern and the program judge a chart
// the same way.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "chart/chart.h"

namespace chart {

// The colourwork settings themselves (Colourwork) are part of the chart's pattern
// settings, in chart.h.

// The rules of one stranded row. A row that carries two or more colours has no run of one
// colour longer than max_run (the yarn not in use floats behind the run); a row of one
// colour has no limit. An empty stitch belongs to no colour and ends the run it follows.
// A round row is a circle: its last stitch runs on into its first.
struct Stranded_rules {
    int per_row = 2;
    int max_run = 7;
    bool round = false;
};

// Whether a row of symbol indices (0 an empty stitch) keeps the rules.
bool row_keeps_rules(std::span<const uint8_t> row, const Stranded_rules& rules);

// The rows of a chart (0 the top row) that break the rules, from the top.
std::vector<int> rows_over_rules(const Chart& chart, const Stranded_rules& rules);

// The distinct symbols a row uses, in ascending order of index.
std::vector<int> row_symbols(std::span<const uint8_t> row);

// Each stitch's area: stitches of one symbol that touch along a side share an area.
// Areas are numbered 0.. in the order of their first stitch, row by row from the top
// left; an empty stitch is in none (-1).
struct Areas {
    std::vector<int> label; // width * height
    int count = 0;
};
Areas label_areas(int width, int height, std::span<const uint8_t> stitches);

// One bobbin of an intarsia chart: an area of one colour and where it is knitted. Rows
// and stitches are counted as the chart stores them (0 the top row, 0 the left stitch).
struct Bobbin {
    int number = 0; // 1.. in the order the knitting reaches their first stitches
    int symbol = 0;
    long stitches = 0;
    int top_row = 0, bottom_row = 0; // the rows it spans
    int first_x = 0, first_y = 0;    // the first of its stitches the knitting reaches
};

// The bobbins of a chart, numbered in knitting order: rows from the bottom, a flat piece's
// rows from the right and from the left in turn (the bottom row from the right), a round
// piece's every row from the right. Sorted by number.
std::vector<Bobbin> bobbins(const Chart& chart, bool round);

// The number of bobbins each row uses (0 the top row).
std::vector<int> bobbins_per_row(const Chart& chart);

} // namespace chart
