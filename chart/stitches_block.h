// The stitches block of a chart file: the part stitches, backstitch lines, knots, beads,
// strands and notes of a chart as checked lines of text after the image data.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "chart/stitches.h"

namespace chart {

// The whole block (an application extension "GIFCHTST1.0"); written only for extras that
// are not empty. Its lines are, fields split by tabs:
//   p x y kind corner symbol        a part stitch (kind h q t p; corner tl tr br bl)
//   l x1 y1 x2 y2 symbol strands    a backstitch line, in half stitches
//   k x y kind symbol               a knot (kind k) or a bead (kind b), in half stitches
//   s symbol strands line_strands   a thread's strands
//   n field text                    a note: author, copyright or instructions
// and the CRC line.
std::vector<uint8_t> stitches_block(const Stitch_extras& extras);

// The extras that a block's joined sub-blocks give for a chart of width x height; none when
// the block does not check, a line is not understood, or a stitch lies outside the chart.
std::optional<Stitch_extras> parse_stitches_lines(std::span<const uint8_t> lines, int width,
                                                  int height);

} // namespace chart
