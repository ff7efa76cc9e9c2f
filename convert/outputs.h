// The converter's outputs that the chart codec does not write: the stitch picture (.png)
// and the key (.csv).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chart/chart.h"

namespace convert {

// The colour a symbol's stitches have in the picture: its key entry's exact sRGB, or for a
// symbol without one its screen colour.
chart::Rgb stitch_colour(const chart::Chart& chart, int symbol);

// The stitches used per symbol index (entry 0 counts the empty stitches).
std::vector<long> stitch_counts(const chart::Chart& chart);

// A PNG of one pixel per stitch, 8-bit RGBA, empty stitches fully transparent (libvips).
std::vector<uint8_t> png_bytes(const chart::Chart& chart);

// The key, one line per symbol used, most stitches first, after the header line
// "symbol,index,brand,code,name,rgb,stitches". Fields holding a comma, a quote or a line
// break are quoted as CSV does.
std::string csv_text(const chart::Chart& chart);

} // namespace convert
