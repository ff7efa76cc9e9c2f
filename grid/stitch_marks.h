// The grid view's pass for the stitches beyond the full crosses: part stitches as their
// legs across the cell, backstitch as lines over the grid, knots and beads as small marks,
// each in its symbol's screen colour.
#pragma once

// Draws the chart's part stitches, backstitch, knots and beads over the grid view, after the
// symbols; nothing at all for a chart without them.
void Do_stitch_marks();
