// What a pattern shows of a knitting chart's colourwork: the colours each stranded row
// uses and the rules the chart keeps; an intarsia chart's bobbins, where each starts and
// how many each row uses.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "chart/colourwork.h"

namespace pattern {

// Yarn left at each end of a bobbin's length, to weave in.
constexpr double BOBBIN_END_CM = 15.0;

// Metres of yarn a bobbin of that many stitches takes: the stitches and both ends.
double bobbin_yarn_metres(long stitches, double cm_per_stitch);

// Worked out once for the pages.
struct Colourwork_notes {
    chart::Colourwork_kind kind = chart::Colourwork_kind::none;
    // Stranded: each row's symbols (0 the top row), and the rows that break the rules.
    std::vector<std::vector<int>> row_symbols;
    std::vector<int> rows_over;
    // Intarsia: the bobbins in knitting order and the number each row uses.
    std::vector<chart::Bobbin> bobbins;
    std::vector<int> bobbins_per_row;
    // The most symbols one row lists (stranded), or the most bobbins one row uses.
    int widest = 0;
};

Colourwork_notes colourwork_notes(const chart::Chart& chart, const chart::Colourwork& work,
                                  bool round);

// The sentences of the key that say what the chart keeps to (rows counted from the
// bottom, as a knitting chart numbers them); empty for a chart without colourwork.
std::string colourwork_key_text(const Colourwork_notes& notes, const chart::Colourwork& work,
                                bool round, int chart_height);

} // namespace pattern
