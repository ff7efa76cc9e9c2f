// The keys that place the stitches beyond the full crosses in the current symbol: a
// backstitch mode (b) whose cursor moves on the half-stitch lattice, Enter starting and
// ending a line and Del taking the line nearest the cursor away; part stitches in the
// cursor's stitch from a box menu (p); a French knot (k) or a bead (o) at the cursor, the
// same key again taking it away. Each is one change for undo.
#pragma once

// ---- the backstitch mode ----
// Whether the cursor moves on the half-stitch lattice: then the point is the cursor's
// stitch's top left corner plus (lattice_dx, lattice_dy) half stitches (0, 1, or 2 at the
// chart's last column or row), and a line begun with Enter starts at line_start.
extern bool backstitch_mode;
extern int lattice_dx, lattice_dy;
extern bool line_started;
extern int line_start_x, line_start_y; // in half stitches from the chart's top left

// ---- operations ----
// Carries out key_input when it is one of these keys (or, in the backstitch mode, an arrow,
// Enter, Del or Esc) on the grid; false when the key is not one of them.
bool Stitch_key(int key_input);
// The lattice point the cursor marks, in half stitches from the chart's top left.
void Lattice_point(int* x, int* y);
