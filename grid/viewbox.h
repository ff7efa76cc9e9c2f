// The box of the picture view: the part of the chart that the grid view shows, moved
// over the canvas to jump the grid view there (mode 10) or to mark the print area
// (mode 20).
#pragma once

// ---- box state, set up anew by every picture view in mode 10 or 20 ----
// Indexes of a box in corners[0], [1] and [3]: canvas pixels.
enum box_side { BOX_BOTTOM = 0, BOX_TOP = 1, BOX_LEFT = 2, BOX_RIGHT = 3 };
// corners[0] the box as last drawn, [1] the box being moved, [3] the box at entry;
// corners[2] the drawing window at entry {start_i, end_i, start_j, end_j}.
extern int corners[4][4];
extern int delta_left_right, delta_up_down; // position units, right and up positive
extern int print_corners[4];                // moves of the print area's sides

// ---- operations ----
// The box from the grid view's visible range, the drawing window moved to show it, and
// the print area preset to the visible range (step 3 of the picture view).
void Set_up_box(int for_what);
// a 1 draws corners[1]; 2 draws corners[0] and then corners[1]; by exclusive-or, so
// drawing the same box twice removes it.
void Draw_box(char a);
// Lets the user move the box (move_what 7) or one side (1 bottom, 2 top, 3 left,
// 4 right) until Enter (kept) or Esc/Delete (back to where this move began). 0 when
// done, -1 when a redraw of the canvas was stopped.
int Scroll_box(int for_what, int move_what);
// Runs box option menu_option (10, 11, 12, 20, 21, 22); returns the new keep_going.
int Box_option(int menu_option, int for_what);
