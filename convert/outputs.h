// The converter's outputs that the chart codec does not write: the stitch picture (.png)
// and the key (.csv).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "chart/colourwork.h"

namespace convert {

// The stitches used per symbol index (entry 0 counts the empty stitches).
std::vector<long> stitch_counts(const chart::Chart& chart);

// A PNG of one pixel per stitch, 8-bit RGBA, empty stitches fully transparent (libvips).
std::vector<uint8_t> png_bytes(const chart::Chart& chart);

// A picture file (.gif) for F1, which draws stitch value v in palette entry
// default_symbol_color(v) and takes entries 1..14 from the file: each symbol used becomes
// a value drawn in the entry the chart shows its thread in (p, p + 28, p + 42, ... for
// entry p; a thread on entry 0, 15 or an entry F1 would not take from the file moves to
// the nearest entry it would), written with the full 256-entry colour table so that other
// readers show the same colours.
std::vector<uint8_t> picture_file_bytes(const chart::Chart& chart);

// The key, one line per symbol used, most stitches first, after the header line
// "symbol,index,brand,code,name,rgb,stitches,strands,skeins": the strands each thread is
// stitched with and the whole skeins it takes at the chart's fabric count, as the
// pattern's key has them. A knitting chart with a yarn per stitch has "yarn_m" for
// "skeins" (metres, with 10% to spare), one without it leaves both empty. Fields holding a
// comma, a quote or a line break are quoted as CSV does.
std::string csv_text(const chart::Chart& chart);

// The bobbins of an intarsia chart (by its pattern settings), for the end of the key: the
// header line "bobbin,symbol,index,stitches,first_row,last_row,yarn_m", then one line per
// bobbin in knitting order, rows counted from the bottom, the yarn (with both ends) only
// when the yarn per stitch is known. Nothing for a chart without intarsia.
std::string bobbin_csv_lines(const chart::Chart& chart);

} // namespace convert
