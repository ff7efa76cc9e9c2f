// A chart as the picture file that shows its threads when it is opened as a picture (F1,
// or any other reader of its colour table): the stitches of each symbol become a stitch
// value whose screen colour is the palette entry nearest the symbol's colour.
#pragma once

#include <functional>

#include "chart/chart.h"

namespace chart {

// How far apart two colours look (CIEDE2000 in the converter); only its order matters.
using Colour_distance = std::function<double(Rgb, Rgb)>;

// The chart's stitches as stitch values of a picture file written with a colour table of
// 256 entries (Write_options::full_color_table), with the chart's palette. A symbol keeps
// its screen colour when that palette entry shows on opening (the palette rule lets a
// table set it, or it is the start-up one); otherwise, or when that entry's values are
// used up, it takes the nearest entry by distance that still has a value. Each symbol gets
// a value of its own while there are values left; a symbol left without one, and an empty
// stitch, become 0.
Chart picture_of(const Chart& chart, const Colour_distance& distance);

} // namespace chart
