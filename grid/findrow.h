// The chart grid store: 480 rows of 640 stitches held in six fixed bands, the current
// row, the symbol table and the picture extent that every other module shares.
#pragma once

#include <cstdint>

// ---- the grid ----
constexpr int GRID_ROWS = 480;
constexpr int GRID_COLS = 640;

extern unsigned char top_40[40][GRID_COLS];         // rows 0..39
extern unsigned char top_top[100][GRID_COLS];       // rows 40..139
extern unsigned char top_middle[100][GRID_COLS];    // rows 140..239
extern unsigned char bottom_middle[100][GRID_COLS]; // rows 240..339
extern unsigned char bottom_bottom[100][GRID_COLS]; // rows 340..439
extern unsigned char bottom_40[40][GRID_COLS];      // rows 440..479
extern unsigned char* this_row;                     // the row last selected by Find_row

// ---- symbols ----
struct symbol_colors {
    int symbol_color; // screen colour of the stitch's symbol and picture-view pixels
    char symbol[2];   // one character and its terminator
};
extern symbol_colors symbol_table[256];
extern unsigned char current_symbol;

// ---- picture extent (grid numbers and positions) ----
extern int Image_width, Image_height;
extern int start_i, end_i, start_j, end_j;
extern int LEFT, RIGHT, TOP, BOTTOM;
extern int CENTER_X, CENTER_Y;
extern long NUM_OF_SYMBOLS;

// ---- step sizes: width and height of one stitch in position units ----
extern int Vertical_step_size, Horizontal_step_size;

// ---- positions and grid numbers ----
// Column i's left edge lies at position (i - 320) * Vertical_step_size, row j's top edge at
// (240 - j) * Horizontal_step_size: position 0 is the corner of column 320 and row 240.
constexpr int CENTER_COL = 320, CENTER_ROW = 240;
// The column holding horizontal position x, and the row holding vertical position y
// (integer division, toward zero), for stitches of the given size.
inline int col_of(int x, int step = Vertical_step_size) {
    return x / step + CENTER_COL;
}
inline int row_of(int y, int step = Horizontal_step_size) {
    return CENTER_ROW - y / step;
}
// The position of column i's left edge and of row j's top edge.
inline int x_of_col(int i) {
    return (i - CENTER_COL) * Vertical_step_size;
}
inline int y_of_row(int j) {
    return (CENTER_ROW - j) * Horizontal_step_size;
}

// ---- centring ----
// Where a picture of height x width stitches lies when it is centred in the grid, as a
// freshly loaded one is: its edges in stitches from the grid's centre, top and right
// inclusive.
struct Stitch_extent {
    int top, bottom, left, right;
};
Stitch_extent centred_in_grid(int height, int width);

// ---- operations ----
// Makes this_row point at grid row j (0..479).
void Find_row(int j);
// Clear their band row by row; with print_it 1 each writes a progress character to
// standard output before each row ("&", "!", "?", "*"; "$" for the two 40-row bands).
void init_top_top(int print_it);
void init_top_middle(int print_it);
void init_bottom_middle(int print_it);
void init_bottom_bottom(int print_it);
void init_bottom_80(int print_it);
// The five clearing operations in their order.
void clear_whole_grid(int print_it);
