// The chart grid store.
#include "grid/findrow.h"

#include <cstdio>
#include <cstring>

// Stores the chart as one byte per stitch, an index into symbol_table with 0 for an empty stitch,
// in six separate bands. Code that walks rows calls Find_row first and then indexes this_row by
// column, so the pointer is shared state that the next call replaces. Clearing zeroes the bands
// but leaves this_row, the symbols and the extent as they were.
unsigned char top_40[40][GRID_COLS];
unsigned char top_top[100][GRID_COLS];
unsigned char top_middle[100][GRID_COLS];
unsigned char bottom_middle[100][GRID_COLS];
unsigned char bottom_bottom[100][GRID_COLS];
unsigned char bottom_40[40][GRID_COLS];
unsigned char* this_row = top_40[0];

symbol_colors symbol_table[256];
unsigned char current_symbol = 1;

int Image_width = 640, Image_height = 480;
int start_i = 0, end_i = 639, start_j = 0, end_j = 479;
// These match the grid numbers above at step size 1: column 639 gives 639 - 320 = 319, row 479
// gives 240 - 479 = -239.
int LEFT = -320, RIGHT = 319, TOP = 240, BOTTOM = -239;
int CENTER_X = 0, CENTER_Y = 1;
long NUM_OF_SYMBOLS = 0;

int Vertical_step_size = 1, Horizontal_step_size = 1;

// j must already be in 0..479, as nothing is checked here; row 140, for example, becomes
// top_middle[0].
void Find_row(int j) {
    if (j > 439)
        this_row = bottom_40[j - 440];
    else if (j > 339)
        this_row = bottom_bottom[j - 340];
    else if (j > 239)
        this_row = bottom_middle[j - 240];
    else if (j > 139)
        this_row = top_middle[j - 140];
    else if (j > 39)
        this_row = top_top[j - 40];
    else
        this_row = top_40[j];
}

namespace {
// Clears a 100-row band, writing the band's progress mark before each row.
void clear_band(unsigned char (*band)[GRID_COLS], int print_it, char mark) {
    for (int k = 0; k < 100; ++k) {
        if (print_it == 1) std::fputc(mark, stdout);
        std::memset(band[k], 0, GRID_COLS);
    }
}
} // namespace

void init_top_top(int print_it) {
    clear_band(top_top, print_it, '&');
}
void init_top_middle(int print_it) {
    clear_band(top_middle, print_it, '!');
}
void init_bottom_middle(int print_it) {
    clear_band(bottom_middle, print_it, '?');
}
void init_bottom_bottom(int print_it) {
    clear_band(bottom_bottom, print_it, '*');
}

void init_bottom_80(int print_it) {
    // One pass clears a row in both outer bands, so 40 marks stand for 80 rows.
    for (int k = 0; k < 40; ++k) {
        if (print_it == 1) std::fputc('$', stdout);
        std::memset(top_40[k], 0, GRID_COLS);
        std::memset(bottom_40[k], 0, GRID_COLS);
    }
}

void clear_whole_grid(int print_it) {
    init_top_top(print_it);
    init_top_middle(print_it);
    init_bottom_middle(print_it);
    init_bottom_bottom(print_it);
    init_bottom_80(print_it);
    if (print_it == 1) std::fflush(stdout);
}

// An odd width puts the extra column on the left: width 5 gives left -3 and right 1, height 5
// gives top 2 and bottom -2.
Stitch_extent centred_in_grid(int height, int width) {
    Stitch_extent e{};
    if (height % 2 == 0) {
        e.top = height / 2;
        e.bottom = -(height / 2 - 1);
    } else {
        e.top = (height - 1) / 2;
        e.bottom = -((height + 1) / 2 - 1);
    }
    if (width % 2 == 0) {
        e.right = width / 2 - 1;
        e.left = -(width / 2);
    } else {
        e.right = (width - 1) / 2 - 1;
        e.left = -((width + 1) / 2);
    }
    return e;
}
