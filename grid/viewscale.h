// Scale and resize in the picture view: the resize plan, the repeat and drop patterns
// that the preview and the rewrite share, the scale options with their ratio menu, and
// the rewrite of the picture to its new size.
#pragma once

// ---- the ratios as last drawn on the option line ----
extern char row_up_char[4], row_down_char[4], col_up_char[4], col_down_char[4];

// ---- resize plan kinds (row bits 48, column bits 192) ----
constexpr int ADD_ROWS = 16, DROP_ROWS = 32, ADD_COLUMNS = 64, DROP_COLUMNS = 128;
constexpr int ROW_BITS = 48, COLUMN_BITS = 192;

// What the preview shows and the rewrite will produce.
struct View_plan {
    int do_what = 0;          // plan kind, 0 for none
    int when = 0, when_2 = 0; // divisors of the pattern; when_2 0 = no correction
    int current_height = 0, current_width = 0;
};

// ---- patterns ----
// n is a multiple of divisor (floating remainder exactly 0); never for divisor 0.
bool is_multiple(int n, int divisor);
// Extra copies the add pattern makes of grid number n: one when n is a multiple of now,
// one more when now_2 is not 0 and n is a multiple of now_2.
int extra_copies(int n, int now, int now_2);
// 1 when the drop pattern skips the grid number after n, else 0.
int extra_skip(int n, int now, int now_2);

// ---- operations ----
// The resize plan for a new width (what RESIZE_WIDTH) or height (RESIZE_HEIGHT) of
// new_size stitches of a
// picture of height x width stitches.
View_plan resize_plan(int what, int new_size, int height, int width);
// Draws the four scale ratios on the option line (the scale window's).
void draw_scale_ratios();
// Runs scale or resize option menu_option (30..36, 40, 41) of the picture view;
// returns the new keep_going of the view's option loop.
int Scale_option(int menu_option, View_plan& plan, int for_what);
// Rewrites the picture to current_height x current_width with the scale factors and the
// plan what_to_do/now/now_2, centred in the grid. 0 when done; -1 when the user stopped
// it (the chart is then put back as it was) or the size is outside the grid.
int Save_new_size(int current_height, int current_width, int what_to_do, int now, int now_2);
