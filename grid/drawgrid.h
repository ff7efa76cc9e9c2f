// The grid view: the lattice of grid lines around the view centre, drawn on the hidden
// page and then shown, with every Nth line dashed and the picture's edges thick. Each
// drawing also works out the visible range (min_x_position .. max_y_position).
#pragma once

// ---- operations ----
// Draws the whole grid view on the next page, shows it, draws the symbols when DOSYMBOLS
// is set and puts the cursor marker on. Does not change REDRAW.
void Draw_grid();
// Clips an axis-parallel segment to the grid area (x 0..X_MAX, y 0..Y_MAX). *DONT_DRAW
// becomes 1 when the segment lies wholly outside, else 0 and the ends are ordered and
// clamped in place.
void clip_2D(int* DONT_DRAW, float* sxa, float* sya, float* sxb, float* syb);
