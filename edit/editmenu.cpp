// The edit menu and its whole-chart operations.
//
// The operations work in positions (the grid store's units): column i's left edge lies
// at (i - 320) * Vertical_step_size, row j's top edge at (240 - j) * Horizontal_step_size.
// Every grid number they derive is checked against the grid before a stitch is touched,
// so no cursor and no picture extent can make them write outside it.
#include "edit/editmenu.h"

#include <algorithm>
#include <cstring>

#include "edit/infostuf.h"
#include "grid/findrow.h"
#include "platform/graphics.h"
#include "shell/initiali.h"

namespace {

// ---- positions and grid numbers ----

int row_of(int y) {
    return 240 - y / Horizontal_step_size;
}
int col_of(int x) {
    return x / Vertical_step_size + 320;
}
bool is_grid_row(int j) {
    return j >= 0 && j < GRID_ROWS;
}
bool is_grid_col(int i) {
    return i >= 0 && i < GRID_COLS;
}

// The chart's rows and columns as grid numbers, from its edges, kept inside the grid.
struct Chart_lines {
    int first_row, last_row, first_col, last_col;
};
Chart_lines chart_lines() {
    return {std::max(row_of(TOP), 0), std::min(row_of(BOTTOM), GRID_ROWS - 1),
            std::max(col_of(LEFT), 0), std::min(col_of(RIGHT), GRID_COLS - 1)};
}

// The grid numbers that follow the edges, after an edge moved.
void update_grid_numbers() {
    start_j = row_of(TOP);
    end_j = row_of(BOTTOM);
    start_i = col_of(LEFT);
    end_i = col_of(RIGHT);
}

// ---- progress output ----

// Clears the grid area and writes the title of a long operation.
void show_working() {
    clearviewport();
    setcolor(15);
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    outtextxy(0, 0, "WORKING");
}

void progress_dot(int x, int y) {
    outtextxy(x, y, ".");
}

} // namespace

// ---- clearing ----

void Clear_this_row(int k) {
    const int j = row_of(k);
    if (!is_grid_row(j)) return;
    Find_row(j);
    std::memset(this_row, 0, GRID_COLS);
}

void Clear_this_col(int k) {
    const int i = col_of(k);
    if (!is_grid_col(i)) return;
    for (int j = 0; j < GRID_ROWS; ++j) {
        Find_row(j);
        this_row[i] = 0;
    }
}

void Delete_this_section(int which_one, int index) {
    show_working();
    const int H = Horizontal_step_size;
    const int V = Vertical_step_size;
    // Only the chart's own lines are counted off its size: a start beyond the chart's
    // far edge is taken from that edge.
    int k = index;
    int n = 0;
    switch (which_one) {
    case 1:
        for (k = std::max(k, BOTTOM); k <= TOP; k += H) {
            Clear_this_row(k);
            --Image_height;
            progress_dot(n++, 10);
        }
        break;
    case 2:
        for (k = std::min(k, TOP); k >= BOTTOM; k -= H) {
            Clear_this_row(k);
            --Image_height;
            progress_dot(n++, 10);
        }
        break;
    case 3:
        for (k = std::max(k, LEFT); k <= RIGHT; k += V) {
            Clear_this_col(k);
            --Image_width;
            progress_dot(n++, 10);
        }
        break;
    case 4:
        for (k = std::min(k, RIGHT); k >= LEFT; k -= V) {
            Clear_this_col(k);
            --Image_width;
            progress_dot(n++, 10);
        }
        break;
    default:
        break;
    }
}

// ---- replacing ----

void Replace_symbol(int this_one, int by_this_one) {
    show_working();
    const Chart_lines c = chart_lines();
    const unsigned char by = static_cast<unsigned char>(by_this_one);
    long change = 0;
    if (this_one == 0 && by != 0) change = 1;
    if (this_one != 0 && by == 0) change = -1;
    int n = 0;
    for (int j = c.first_row; j <= c.last_row; ++j) {
        progress_dot(n++, 10);
        Find_row(j);
        for (int i = c.first_col; i <= c.last_col; ++i) {
            if (this_row[i] != this_one) continue;
            this_row[i] = by;
            NUM_OF_SYMBOLS += change;
        }
    }
}

// ---- moving rows and columns ----

void Shift_now(int from_here, int to_here, int shift_what, int out_pos) {
    const Chart_lines c = chart_lines();
    int n = 0;
    if (shift_what == 5) {
        if (!is_grid_col(from_here) || !is_grid_col(to_here)) return;
        for (int j = c.first_row; j <= c.last_row; ++j) {
            Find_row(j);
            this_row[to_here] = this_row[from_here];
            progress_dot(10 + n++, out_pos);
        }
    } else if (shift_what == 6) {
        if (!is_grid_row(from_here) || !is_grid_row(to_here)) return;
        unsigned char line[GRID_COLS];
        Find_row(from_here);
        std::memcpy(line, this_row, GRID_COLS);
        Find_row(to_here);
        for (int i = c.first_col; i <= c.last_col; ++i) {
            this_row[i] = line[i];
            progress_dot(10 + n++, out_pos);
        }
    }
}

void Shift_it(int shift_this) {
    show_working();
    const Chart_lines c = chart_lines();
    const int col = col_of(static_cast<int>(cursor_x));
    const int row = row_of(static_cast<int>(cursor_y));
    int out_pos = 5;
    // Each move writes only lines of the chart: the loops start or stop at its edges.
    switch (shift_this) {
    case 1: // columns right of the cursor one step right
        for (int i = c.last_col; i >= std::max(col + 1, c.first_col); --i)
            Shift_now(i - 1, i, 5, out_pos++);
        break;
    case 2: // columns left of the cursor one step left
        for (int i = c.first_col; i <= std::min(col - 1, c.last_col); ++i)
            Shift_now(i + 1, i, 5, out_pos++);
        break;
    case 3: // the cursor's column and those right of it one step left
        for (int i = std::max(col, c.first_col); i <= c.last_col - 1; ++i)
            Shift_now(i + 1, i, 5, out_pos++);
        break;
    case 4: // the cursor's column and those left of it one step right
        for (int i = std::min(col, c.last_col); i >= c.first_col + 1; --i)
            Shift_now(i - 1, i, 5, out_pos++);
        break;
    case 7: // rows above the cursor one step up
        for (int j = c.first_row; j <= std::min(row - 1, c.last_row); ++j)
            Shift_now(j + 1, j, 6, out_pos++);
        break;
    case 8: // rows below the cursor one step down
        for (int j = c.last_row; j >= std::max(row + 1, c.first_row); --j)
            Shift_now(j - 1, j, 6, out_pos++);
        break;
    case 9: // the cursor's row and those above it one step down
        for (int j = std::min(row, c.last_row); j >= c.first_row + 1; --j)
            Shift_now(j - 1, j, 6, out_pos++);
        break;
    case 10: // the cursor's row and those below it one step up
        for (int j = std::max(row, c.first_row); j <= c.last_row - 1; ++j)
            Shift_now(j + 1, j, 6, out_pos++);
        break;
    default:
        break;
    }
}

// ---- the cursor ----

void Pause_and_wait() {}
void Change_Prompts() {}

// ---- the menu ----

void Edit_menu() {}
