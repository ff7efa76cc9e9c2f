// The whole-chart edits as they move the stitches that are not full crosses: rows and
// columns inserted and removed, the chart moved and cut to a new size (grow, delete beyond),
// scaled, and a thread erased or replaced. Each takes the extras as they are and returns
// them as the edited chart holds them; the full stitches are the caller's.
#pragma once

#include <cstdint>
#include <span>

#include "chart/stitches.h"

namespace chart {

enum class Axis : uint8_t { columns, rows };

// count empty rows (or columns) inserted before row `at`; what lay at or after it moves on.
// A line ending on the grid line above `at` keeps that end in place unless its other end
// moves, so lines along the edge stay and lines crossing it stretch.
Stitch_extras insert_cells(const Stitch_extras& extras, Axis axis, int at, int count);

// count rows (or columns) from `at` removed: their part stitches and knots go, what lies
// beyond moves back, a line lying within the band goes (one along its edge stays), a line
// end inside the band moves to its edge.
Stitch_extras remove_cells(const Stitch_extras& extras, Axis axis, int at, int count);

// Everything moved by (dx, dy) cells and cut to a chart of width x height: what falls
// outside goes (a line with an end outside goes whole).
Stitch_extras move_and_cut(const Stitch_extras& extras, int dx, int dy, int width, int height);

// The chart rescaled: new column i shows old column column_of[i] (row likewise), -1 for
// none. Part stitches follow their cell (repeated where the cell is, gone where it is
// dropped); lines and knots have their coordinates scaled by new size over old size,
// rounded to the lattice, and a line that becomes a point goes.
Stitch_extras scale_extras(const Stitch_extras& extras, int old_width, int old_height,
                           std::span<const int> column_of, std::span<const int> row_of);

// Part stitches of that symbol removed (erasing a symbol everywhere); lines and knots stay.
Stitch_extras erase_parts_of(const Stitch_extras& extras, uint8_t symbol);
// Part stitches of `from` given `to` (replacing a symbol); a cell that then holds the same
// part twice keeps one.
Stitch_extras replace_parts_of(const Stitch_extras& extras, uint8_t from, uint8_t to);

} // namespace chart
