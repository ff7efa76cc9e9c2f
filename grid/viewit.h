// The picture view: the chart shown small on the tall canvas with its option line, the
// movable box and the print area, and the scale and resize windows.
#pragma once

// ---- view state ----
extern unsigned int scroll_amount; // display start in bytes of video memory
extern int visible_top, visible_bottom;
extern int start_drawing_i, end_drawing_i, start_drawing_j, end_drawing_j;
extern unsigned int scu, scd, sru, srd; // scale factors: columns up/down, rows up/down

// ---- operations ----
// Runs the picture view in mode 10 (find and go), 20 (print area), 30 (scale window) or
// 40 (resize, with what 101 width or 102 height and the new size). Returns 2 when left
// normally and -1 when the user interrupted a drawing of the canvas.
int View_grid(int for_what, int what = 0, int new_size = 0);
int Show_new_size(int what_to_do, int now, int now_2, int mode);
int Calculate_new_drawing(int which_way, int start_here, int for_what);
int Scroll_image(int do_what, int when, int when_2, int for_what);
void Scroll_memory();
void Plot_point(int x, int y, int color);
