// The edit menu and its whole-chart operations.
//
// The operations work in positions (the grid store's units, col_of and row_of in
// grid/findrow.h give the grid numbers). Every grid number they derive is checked against the grid
// before a stitch is touched, so no cursor and no picture extent can make them write outside it.
#include "edit/editmenu.h"

#include <algorithm>
#include <cstring>

#include "chart/stitch_edits.h"
#include "edit/infostuf.h"
#include "edit/rowrules.h"
#include "edit/threads.h"
#include "edit/undo.h"
#include "files/chart_adapter.h"
#include "files/loadsymb.h"
#include "grid/findrow.h"
#include "grid/setuppag.h"
#include "grid/viewit.h"
#include "menus/colors.h"
#include "menus/domenu.h"
#include "menus/help.h"
#include "mouse/mousestu.h"
#include "platform/event_codes.h"
#include "platform/graphics.h"
#include "shell/flags.h"
#include "shell/getinput.h"
#include "shell/view_cursor.h"

namespace {

// ---- grid numbers ----

bool is_grid_row(int j) {
    return j >= 0 && j < GRID_ROWS;
}
bool is_grid_col(int i) {
    return i >= 0 && i < GRID_COLS;
}

// The chart's rows and columns, kept inside the grid.
struct Chart_lines {
    int first_row, last_row, first_col, last_col;
};
Chart_lines chart_lines() {
    return {std::max(start_j, 0), std::min(end_j, GRID_ROWS - 1), std::max(start_i, 0),
            std::min(end_i, GRID_COLS - 1)};
}

// The grid numbers that follow the edges, after an edge moved.
void update_grid_numbers() {
    start_j = row_of(TOP);
    end_j = row_of(BOTTOM);
    start_i = col_of(LEFT);
    end_i = col_of(RIGHT);
}

// ---- the chart's four edges ----

// The edges, numbered as the edit menus list them.
enum Edge_side { EDGE_TOP = 1, EDGE_BOTTOM = 2, EDGE_RIGHT = 3, EDGE_LEFT = 4 };

// One edge of the chart, with what moves when a line is added there or taken away.
struct Chart_edge {
    int& edge;          // TOP, BOTTOM, RIGHT or LEFT
    int& opposite;      // the other edge across the chart
    int sign;           // +1 for the top and right edges (positions grow outward), else -1
    int step;           // one stitch across the edge in position units
    int& size;          // Image_height or Image_width
    float& cursor;      // cursor_y or cursor_x
    bool at_grid_edge;  // the edge lies on the grid's last line: the chart cannot grow there
    int shift_out;      // the Shift_it codes that move the lines between the cursor and
    int shift_in;       // the edge out by one and in by one
    void (*clear)(int); // Clear_this_row or Clear_this_col
};

Chart_edge chart_edge(int side) {
    const int V = Vertical_step_size, H = Horizontal_step_size;
    switch (side) {
    case EDGE_TOP:
        return {TOP, BOTTOM, +1, H, Image_height, cursor_y, row_of(TOP) <= 0, 7, 9, Clear_this_row};
    case EDGE_BOTTOM:
        return {BOTTOM,
                TOP,
                -1,
                H,
                Image_height,
                cursor_y,
                row_of(BOTTOM) >= GRID_ROWS - 1,
                8,
                10,
                Clear_this_row};
    case EDGE_RIGHT:
        return {
            RIGHT, LEFT,          +1, V, Image_width, cursor_x, col_of(RIGHT) >= GRID_COLS - 1, 1,
            3,     Clear_this_col};
    case EDGE_LEFT:
    default:
        return {LEFT, RIGHT, -1, V, Image_width, cursor_x, col_of(LEFT) <= 0, 2, 4, Clear_this_col};
    }
}

// The edge on the cursor's side of the centre, of the columns or of the rows.
int edge_on_cursor_side(bool columns) {
    if (columns) return cursor_x > CENTER_X ? EDGE_RIGHT : EDGE_LEFT;
    return cursor_y > CENTER_Y ? EDGE_TOP : EDGE_BOTTOM;
}

// One more line at the edge.
void grow(const Chart_edge& e) {
    e.edge += e.sign * e.step;
    ++e.size;
}

// Whether the cursor lies short of the edge.
bool short_of_edge(const Chart_edge& e) {
    return e.sign > 0 ? e.cursor < e.edge : e.cursor > e.edge;
}

// ---- the stitches beyond the full crosses ----
// They are kept in the chart's own coordinates, from the picture extent's first column and
// row: an edit that moves that corner or the lines after the cursor moves them too.

struct Extent_now {
    int first_i, first_j, width, height;
};
Extent_now extent_now() {
    const Grid_extent e = Snapshot_extent();
    return {e.first_i, e.first_j, e.last_i - e.first_i + 1, e.last_j - e.first_j + 1};
}

// After an edit that moved the chart's edges but no line inside it (grow, delete beyond):
// what stood at a grid line stands there still.
void extras_follow_edges(const Extent_now& before) {
    if (stitch_extras.empty()) return;
    const Extent_now after = extent_now();
    stitch_extras = chart::move_and_cut(stitch_extras, before.first_i - after.first_i,
                                        before.first_j - after.first_j, after.width,
                                        after.height);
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

namespace {

// Clears the lines from position k on, stepping by step (its sign is the direction),
// while they lie on this side of edge; each one cleared is taken off the chart's size.
// A start beyond the chart's far edge is taken from that edge: only the chart's own
// lines are counted.
void clear_lines_to_edge(int k, int far_edge, int edge, int step, void (*clear)(int), int* size) {
    k = step > 0 ? std::max(k, far_edge) : std::min(k, far_edge);
    for (int n = 0; step > 0 ? k <= edge : k >= edge; k += step) {
        clear(k);
        --*size;
        progress_dot(n++, 10);
    }
}

} // namespace

void Delete_this_section(int which_one, int index) {
    show_working();
    const int H = Horizontal_step_size;
    const int V = Vertical_step_size;
    switch (which_one) {
    case 1: // rows from index up to the top
        clear_lines_to_edge(index, BOTTOM, TOP, H, Clear_this_row, &Image_height);
        break;
    case 2: // rows from index down to the bottom
        clear_lines_to_edge(index, TOP, BOTTOM, -H, Clear_this_row, &Image_height);
        break;
    case 3: // columns from index to the right edge
        clear_lines_to_edge(index, LEFT, RIGHT, V, Clear_this_col, &Image_width);
        break;
    case 4: // columns from index to the left edge
        clear_lines_to_edge(index, RIGHT, LEFT, -V, Clear_this_col, &Image_width);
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
        unsigned char from_row[GRID_COLS];
        Find_row(from_here);
        std::memcpy(from_row, this_row, GRID_COLS);
        Find_row(to_here);
        for (int i = c.first_col; i <= c.last_col; ++i) {
            this_row[i] = from_row[i];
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

void Change_Prompts() {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    setviewport(0, 335, 639, 349, 1);
    setfillstyle(SOLID_FILL, 0);
    bar(0, 0, 639, 20);
    setcolor(15);
    outtextxy(1, 2, "MOVE CURSOR TO DESIRED LOCATION. HIT ENTER/LEFT MOUSE TO PERFORM ACTION");
    setviewport(0, 17, 639, 335, 1);
}

void Pause_and_wait() {
    Change_Prompts();
    for (;;) {
        const int key = Get_input();
        if (key == KEY_ENTER) break;
        int side = 0;
        switch (key) {
        case KEY_UP:
        case 'U':
        case 'u':
            side = EDGE_TOP;
            break;
        case KEY_DOWN:
        case 'D':
        case 'd':
            side = EDGE_BOTTOM;
            break;
        case KEY_RIGHT:
        case 'R':
        case 'r':
            side = EDGE_RIGHT;
            break;
        case KEY_LEFT:
        case 'L':
        case 'l':
            side = EDGE_LEFT;
            break;
        default:
            break;
        }
        // The cursor steps a stitch toward an edge while it is short of it.
        bool moved = false;
        if (side != 0) {
            const Chart_edge e = chart_edge(side);
            if (short_of_edge(e)) {
                e.cursor += e.sign * e.step;
                moved = true;
            }
        }
        if (moved) set_mouse(CURSOR_MOVE);
    }
    Set_up_pages(1);
}

// ---- the menu ----

void New_empty_chart() {
    Change_scope change;
    NUM_OF_SYMBOLS = 0;
    clear_whole_grid(0);
    TOP = 240 * Horizontal_step_size;
    BOTTOM = -239 * Horizontal_step_size;
    RIGHT = 319 * Vertical_step_size;
    LEFT = -320 * Vertical_step_size;
    update_grid_numbers();
    Image_width = GRID_COLS;
    Image_height = GRID_ROWS;
    CENTER_X = CENTER_Y = 0;
    REDRAW = 1;
    DOSYMBOLS = 0;
    file_name[0] = '\0';
    thread_key = {}; // a new chart has no threads yet
    stitch_extras = {};
    pattern_settings = {};
    Calculate_Gauge();
    Set_up_pages(1);
}

namespace {

// The operations at the cursor act on the stitch it marks. A cursor outside the chart
// (left there by a change of gauge or of the chart) is taken to the chart's nearest line
// first, so every operation keeps the chart at least one stitch wide and high.
void cursor_onto_chart() {
    int x = x_of_col(col_of(static_cast<int>(std::clamp<float>(cursor_x, LEFT, RIGHT))));
    int y = y_of_row(row_of(static_cast<int>(std::clamp<float>(cursor_y, BOTTOM, TOP))));
    cursor_x = static_cast<float>(std::clamp(x, LEFT, RIGHT));
    cursor_y = static_cast<float>(std::clamp(y, BOTTOM, TOP));
}

// Before an operation at the cursor: with a mouse the user first places the cursor.
void place_cursor() {
    if (USING_MOUSE) Pause_and_wait();
    cursor_onto_chart();
}

// 2, 3, 4: erase a symbol, replace one by another, fill the empty stitches.
void erase_symbol() {
    if (NUM_OF_SYMBOLS == 0) {
        Error_message(8, 0);
        return;
    }
    const int symbol = Do_menu(3);
    if (symbol == 0) return;
    Replace_symbol(symbol, 0);
    stitch_extras = chart::erase_parts_of(stitch_extras, static_cast<uint8_t>(symbol));
    REDRAW = 1;
}

void replace_symbol() {
    if (NUM_OF_SYMBOLS == 0) {
        Error_message(8, 0);
        return;
    }
    const int old_symbol = Do_menu(3);
    if (old_symbol == 0) return;
    const int new_symbol = Do_menu(3);
    if (new_symbol == 0) return;
    Replace_symbol(old_symbol, new_symbol);
    stitch_extras = chart::replace_parts_of(stitch_extras, static_cast<uint8_t>(old_symbol),
                                            static_cast<uint8_t>(new_symbol));
    REDRAW = 1;
}

void fill_empty_stitches() {
    const int symbol = Do_menu(3);
    if (symbol == 0) return;
    Replace_symbol(0, symbol);
    REDRAW = 1;
}

// 5: the picture view's scale window.
void view_window() {
    if (NUM_OF_SYMBOLS == 0) {
        Error_message(5, 0);
        return;
    }
    WHERE_CURSOR = IN_PICTURE_VIEW;
    View_grid(VIEW_SCALE);
    REDRAW = 1;
    Set_up_pages(0);
    WHERE_CURSOR = ON_GRID;
    center_x = center_y = cursor_x = cursor_y = mx = my = 0.0f;
}

// 6: one more row or column at an edge, unless that edge is the grid's.
void grow_chart() {
    if (Image_height == GRID_ROWS || Image_width == GRID_COLS) {
        Error_message(7, 0);
        return;
    }
    const int side = Do_menu(13);
    if (side < EDGE_TOP || side > EDGE_LEFT) return;
    const Chart_edge e = chart_edge(side);
    if (e.at_grid_edge) return;
    const Extent_now before = extent_now();
    grow(e);
    update_grid_numbers();
    extras_follow_edges(before);
    REDRAW = 1;
    Calculate_Gauge();
}

// 7: everything beyond the cursor on one side; the cursor's line becomes the edge.
void delete_beyond_cursor() {
    const int side = Do_menu(14);
    if (side < 1 || side > 4) return;
    place_cursor();
    const Chart_edge e = chart_edge(side);
    const int at = static_cast<int>(e.cursor);
    const Extent_now before = extent_now();
    Delete_this_section(side, at + e.sign * e.step);
    e.edge = at;
    update_grid_numbers();
    extras_follow_edges(before);
    REDRAW = 1;
    Calculate_Gauge();
}

// 8: an empty row or column at the cursor; the chart grows on the cursor's side of the
// centre and the lines between the cursor and that edge move out by one.
void insert_at_cursor() {
    const int what = Do_menu(15);
    if (what != 1 && what != 2) return;
    const bool columns = what == 2;
    if (columns ? Image_width == GRID_COLS : Image_height == GRID_ROWS) {
        Error_message(7, 0);
        return;
    }
    place_cursor();
    const int side = edge_on_cursor_side(columns);
    const Chart_edge e = chart_edge(side);
    if (e.at_grid_edge) return;
    // The cursor's line in the chart's coordinates: the new line comes after it when the
    // chart grows at the top or the left (the lines up to the cursor's move out), at it
    // otherwise.
    const Extent_now before = extent_now();
    const int line = columns ? col_of(static_cast<int>(cursor_x)) - before.first_i
                             : row_of(static_cast<int>(cursor_y)) - before.first_j;
    const bool after_cursor = side == EDGE_TOP || side == EDGE_LEFT;
    grow(e);
    update_grid_numbers();
    stitch_extras = chart::insert_cells(stitch_extras,
                                        columns ? chart::Axis::columns : chart::Axis::rows,
                                        line + (after_cursor ? 1 : 0), 1);
    Shift_it(e.shift_out);
    REDRAW = 1;
    e.clear(static_cast<int>(e.cursor));
    Calculate_Gauge();
}

// 9: the row or column at the cursor goes; the lines between it and the edge on the
// cursor's side of the centre move in by one. The chart's last row or column stays.
void remove_at_cursor() {
    const int what = Do_menu(16);
    if (what != 1 && what != 2) return;
    place_cursor();
    const Chart_edge e = chart_edge(edge_on_cursor_side(what == 2));
    if (e.sign * e.edge <= e.sign * e.opposite) return;
    // The cursor's line goes, whichever way the lines beside it move.
    const Extent_now before = extent_now();
    stitch_extras = chart::remove_cells(
        stitch_extras, what == 2 ? chart::Axis::columns : chart::Axis::rows,
        what == 2 ? col_of(static_cast<int>(cursor_x)) - before.first_i
                  : row_of(static_cast<int>(cursor_y)) - before.first_j,
        1);
    Shift_it(e.shift_in);
    e.clear(e.edge);
    e.edge -= e.sign * e.step;
    --e.size;
    // The cursor stays on the chart.
    if (e.sign > 0) {
        if (e.cursor > e.edge) e.cursor = static_cast<float>(e.edge);
    } else if (e.cursor <= e.edge) {
        e.cursor = static_cast<float>(std::min(e.edge + e.step, e.opposite));
    }
    update_grid_numbers();
    REDRAW = 1;
    Calculate_Gauge();
}

// 10, 11, 12: the colour of the current symbol, the palette, symbols without colour.
void colour_of_symbol() {
    Colors(1);
    Set_up_pages(1);
    if (DOSYMBOLS) REDRAW = 1;
}

// The palette chooser works on the spare page and leaves it cleared, menu bars and all:
// every page is set up again and the chart drawn anew.
void palette_entries() {
    Colors(2);
    Set_up_pages(0);
    REDRAW = 1;
}

void black_and_white() {
    BLACK_AND_WHITE = !BLACK_AND_WHITE;
    if (DOSYMBOLS) REDRAW = 1;
}

} // namespace

void Edit_menu() {
    REDRAW = 0;
    const int shown = Do_menu(2);
    if (shown != 0 && shown == Rules_menu_row()) {
        Next_row_over_rules(); // moves the cursor alone
        return;
    }
    // A monochrome screen's Edit menu shows the threads of the chart as its row 10.
    const int option = MONOCHROME && shown == 10 ? 13 : shown;
    // Each operation is one change; the palette chooser records each colour it sets, the
    // black-and-white switch changes only how symbols are shown, and each change made on
    // the threads of the chart is one of its own.
    const bool one_change = option != 11 && option != 12 && option != 13;
    // The colour of a symbol changes no stitch.
    if (one_change) Begin_change(option == 10 ? Change_part::settings : Change_part::chart);
    switch (option) {
    case 1:
        New_empty_chart();
        break;
    case 2:
        erase_symbol();
        break;
    case 3:
        replace_symbol();
        break;
    case 4:
        fill_empty_stitches();
        break;
    case 5:
        view_window();
        break;
    case 6:
        grow_chart();
        break;
    case 7:
        delete_beyond_cursor();
        break;
    case 8:
        insert_at_cursor();
        break;
    case 9:
        remove_at_cursor();
        break;
    case 10:
        colour_of_symbol();
        break;
    case 11:
        palette_entries();
        break;
    case 12:
        black_and_white();
        break;
    case 13:
        Threads_of_the_chart();
        break;
    default:
        break;
    }
    if (one_change) End_change();
}
