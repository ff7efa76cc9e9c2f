// The view of the chart and the cursors: the view centre, the grid cursor and the pan
// offsets, the visible bounds, the print area, the menu-bar marker's place and the
// scale window's ratios. Defined with the start-up sequence (initiali.cpp).
#pragma once

// ---- print area (positions) ----
extern int PRINT_TOP, PRINT_BOTTOM, PRINT_LEFT, PRINT_RIGHT;

// ---- view and grid cursor ----
extern float center_x, center_y, cursor_x, cursor_y;
extern float mx, my; // pan offsets in world units
extern int min_x_position, max_x_position, min_y_position, max_y_position;

// ---- menu-bar marker: item index and bar (0 the upper bar, BOTTOM_ROW the lower) ----
extern int Menu_x, Menu_y, BOTTOM_ROW;

// ---- scale window ratios ----
extern int scale_rows_down, scale_rows_up, scale_cols_down, scale_cols_up;
