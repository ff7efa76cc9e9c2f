// Scale and resize in the picture view: the resize plan, the repeat and drop patterns
// that the preview and the rewrite share, the scale options with their ratio menu, and
// the rewrite of the picture to its new size.
#include "grid/viewscale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "chart/stitch_edits.h"
#include "files/loadsymb.h"
#include "grid/findrow.h"
#include "grid/viewit.h"
#include "menus/domenu.h"
#include "menus/help.h"
#include "platform/graphics.h"
#include "shell/flags.h"
#include "shell/gauge.h"
#include "shell/getinput.h"
#include "shell/view_cursor.h"

char row_up_char[4] = {}, row_down_char[4] = {}, col_up_char[4] = {}, col_down_char[4] = {};

// ---- patterns ----

bool is_multiple(int n, int divisor) {
    return divisor != 0 && std::fmod(static_cast<double>(n), static_cast<double>(divisor)) == 0.0;
}

int extra_copies(int n, int now, int now_2) {
    return (is_multiple(n, now) ? 1 : 0) + (now_2 != 0 && is_multiple(n, now_2) ? 1 : 0);
}

int extra_skip(int n, int now, int now_2) {
    if (now_2 != 0) return is_multiple(n, now) && !is_multiple(n, now_2) ? 1 : 0;
    return is_multiple(n, now) ? 1 : 0;
}

namespace {

int ceil_div(int a, int b) {
    return static_cast<int>(std::ceil(static_cast<double>(a) / b));
}

} // namespace

View_plan resize_plan(int what, int new_size, int height, int width) {
    View_plan plan;
    plan.current_height = height;
    plan.current_width = width;
    int old = 0, add = 0, drop = 0;
    if (what == RESIZE_HEIGHT) {
        old = height;
        plan.current_height = new_size;
        add = ADD_ROWS;
        drop = DROP_ROWS;
    } else if (what == RESIZE_WIDTH) {
        old = width;
        plan.current_width = new_size;
        add = ADD_COLUMNS;
        drop = DROP_COLUMNS;
    } else {
        return plan;
    }
    int d = old - new_size;
    if (d < 0) {
        plan.do_what = add;
        d = -d;
        plan.when = ceil_div(old, d);
        if (!is_multiple(old, d)) {
            const int t = new_size - (old / plan.when + old);
            plan.when_2 = t == 0 ? 0 : ceil_div(old, t);
        }
    } else if (d > 0) {
        plan.do_what = drop;
        plan.when = ceil_div(new_size, d) + 1;
        if (!is_multiple(new_size, d)) {
            const int t = new_size - (old - old / plan.when);
            plan.when_2 = t == 0 ? 0 : ceil_div(old, t);
        }
    }
    return plan;
}

// ---- the scale options ----

namespace {

// One direction of the scale: rows or columns.
struct Axis {
    unsigned int& up; // factor now previewed
    unsigned int& down;
    int& ratio_up;
    int& ratio_down;
    int picture;      // the picture's size
    int& current;     // the previewed size
    int limit;        // the grid's size
    int full_message; // the picture already fills the grid
    int over_message; // the step would exceed the grid
    int one_message;  // the preview is one stitch
};

Axis rows_axis(View_plan& plan) {
    return {
        sru, srd, scale_rows_up, scale_rows_down, Image_height, plan.current_height, GRID_ROWS, 16,
        17,  21};
}
Axis columns_axis(View_plan& plan) {
    return {
        scu, scd, scale_cols_up, scale_cols_down, Image_width, plan.current_width, GRID_COLS, 18,
        19,  20};
}

// The scale messages are shown on page 0, on view.
void scale_message(int number) {
    setactivepage(0);
    setvisualpage(0);
    Error_message(number, 0);
}

// A down-scale smaller than the up ratio (the ratio was changed between steps) is
// cleared and the rest of the step becomes an up-scale, as long as the result fits the
// grid; false when the step was refused with a message.
bool scale_up(Axis a) {
    if (a.picture == a.limit) {
        scale_message(a.full_message);
        return false;
    }
    const unsigned int ratio = static_cast<unsigned int>(a.ratio_up);
    if (static_cast<long>(ratio + a.up) * a.current > a.limit) {
        scale_message(a.over_message);
        return false;
    }
    if (a.down > 0 && a.down >= ratio) {
        a.down -= ratio;
        a.current = a.down > 0 ? ceil_div(a.picture, static_cast<int>(a.down)) : a.picture;
    } else if (a.down > 0) {
        const unsigned int rest = ratio - a.down;
        if (static_cast<long>(a.picture) * rest > a.limit) {
            scale_message(a.over_message);
            return false;
        }
        a.down = 0;
        a.up = rest;
        a.current = a.picture * static_cast<int>(a.up);
    } else {
        a.up += ratio;
        a.current = a.picture * static_cast<int>(a.up);
    }
    return true;
}

// The mirror of scale_up: an up-scale smaller than the down ratio is cleared and the
// rest of the step becomes a down-scale.
bool scale_down(Axis a) {
    if (a.current == 1) {
        scale_message(a.one_message);
        return false;
    }
    const unsigned int ratio = static_cast<unsigned int>(a.ratio_down);
    if (a.up > 0 && a.up >= ratio) {
        a.up -= ratio;
        a.current = a.up > 0 ? a.picture * static_cast<int>(a.up) : a.picture;
    } else if (a.up > 0) {
        a.down = ratio - a.up;
        a.up = 0;
        a.current = ceil_div(a.picture, static_cast<int>(a.down));
    } else {
        a.down += ratio;
        a.current = ceil_div(a.picture, static_cast<int>(a.down));
    }
    return true;
}

void draw_ratio(int x, char (&text)[4], int value) {
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    setcolor(0);
    outtextxy(x, 0, text);
    std::snprintf(text, sizeof text, "%d", value);
    setcolor(15);
    outtextxy(x, 0, text);
}

// A new ratio from prompt: refused with message 22 or 23 when the preview's size
// scaled by it leaves the grid; 0 and -1 (nothing typed, Esc) leave the ratio alone.
void ask_ratio(int prompt, int& ratio, int current, int limit, bool up) {
    const int n = New_ratio(prompt);
    if (n == 0 || n == -1) return;
    if (up && static_cast<long>(current) * n > limit) {
        scale_message(22);
    } else if (!up && current / n < 1) {
        scale_message(23);
    } else {
        ratio = n;
    }
}

int redraw_preview(const View_plan& plan, int for_what) {
    return Show_new_size(plan.do_what, plan.when, plan.when_2, for_what);
}

int ratio_menu(View_plan& plan, int for_what) {
    const int row = Do_menu(7);
    if (row == 1) {
        sru = srd = scu = scd = 0;
        plan.current_height = Image_height;
        plan.current_width = Image_width;
        return redraw_preview(plan, for_what);
    }
    if (row == 6) {
        Scale_information(plan.current_height, plan.current_width);
        return 0;
    }
    if (row < 2 || row > 5) return 0;
    // Rows 2..5: the rows up, rows down, columns up and columns down ratios.
    struct Ratio {
        int prompt;
        int& ratio;
        bool rows, up;
        int x;
        char (&text)[4];
    };
    const Ratio ratios[4] = {
        {22, scale_rows_up, true, true, HEIGHT_UP_RATIO, row_up_char},
        {23, scale_rows_down, true, false, HEIGHT_DOWN_RATIO, row_down_char},
        {24, scale_cols_up, false, true, WIDTH_UP_RATIO, col_up_char},
        {25, scale_cols_down, false, false, WIDTH_DOWN_RATIO, col_down_char},
    };
    const Ratio& r = ratios[row - 2];
    ask_ratio(r.prompt, r.ratio, r.rows ? plan.current_height : plan.current_width,
              r.rows ? GRID_ROWS : GRID_COLS, r.up);
    draw_ratio(r.x, r.text, r.ratio);
    return 0;
}

int save_option(const View_plan& plan) {
    const int saved = Save_new_size(plan.current_height, plan.current_width, plan.do_what,
                                    plan.when, plan.when_2);
    if (saved == -1) {
        Error_message(15, 0);
        DOSYMBOLS = 0;
    }
    return 2;
}

} // namespace

void draw_scale_ratios() {
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    setcolor(15);
    std::snprintf(row_up_char, sizeof row_up_char, "%d", scale_rows_up);
    std::snprintf(row_down_char, sizeof row_down_char, "%d", scale_rows_down);
    std::snprintf(col_up_char, sizeof col_up_char, "%d", scale_cols_up);
    std::snprintf(col_down_char, sizeof col_down_char, "%d", scale_cols_down);
    outtextxy(HEIGHT_UP_RATIO, 0, row_up_char);
    outtextxy(HEIGHT_DOWN_RATIO, 0, row_down_char);
    outtextxy(WIDTH_UP_RATIO, 0, col_up_char);
    outtextxy(WIDTH_DOWN_RATIO, 0, col_down_char);
}

int Scale_option(int menu_option, View_plan& plan, int for_what) {
    switch (menu_option) {
    case 30:
        return scale_up(rows_axis(plan)) ? redraw_preview(plan, for_what) : 0;
    case 31:
        return scale_down(rows_axis(plan)) ? redraw_preview(plan, for_what) : 0;
    case 32:
        return scale_up(columns_axis(plan)) ? redraw_preview(plan, for_what) : 0;
    case 33:
        return scale_down(columns_axis(plan)) ? redraw_preview(plan, for_what) : 0;
    case 34:
        return ratio_menu(plan, for_what);
    case 35:
    case 41:
        return Scroll_image(plan.do_what, plan.when, plan.when_2, for_what);
    case 36:
    case 40:
        return save_option(plan);
    default:
        return 0;
    }
}

// ---- the rewrite ----

namespace {

// A picture's place in the grid when it is centred as a freshly loaded one.
struct Extent {
    int top, bottom, left, right; // positions
    int start_i, end_i, start_j, end_j;
};

Extent centred_extent(int h, int w) {
    const int V = Vertical_step_size, H = Horizontal_step_size;
    const Stitch_extent c = centred_in_grid(h, w);
    Extent e{};
    e.top = c.top * H;
    e.bottom = c.bottom * H;
    e.right = c.right * V;
    e.left = c.left * V;
    e.start_j = row_of(e.top);
    e.end_j = row_of(e.bottom);
    e.start_i = col_of(e.left);
    e.end_i = col_of(e.right);
    return e;
}

// The chart as it was before the rewrite, put back when the user stops it.
unsigned char saved_grid[GRID_ROWS][GRID_COLS];

void save_grid() {
    for (int j = 0; j < GRID_ROWS; ++j) {
        Find_row(j);
        std::memcpy(saved_grid[j], this_row, GRID_COLS);
    }
}

void restore_grid() {
    for (int j = 0; j < GRID_ROWS; ++j) {
        Find_row(j);
        std::memcpy(this_row, saved_grid[j], GRID_COLS);
    }
}

long count_stitches() {
    long count = 0;
    for (int j = 0; j < GRID_ROWS; ++j) {
        Find_row(j);
        count += GRID_COLS - std::count(this_row, this_row + GRID_COLS, 0);
    }
    return count;
}

// The stitches of one row or column of the old picture collected into buffer[first..last]
// by the patterns of one direction: each source stitch taken `up` times (once for 0)
// plus the add pattern's copies, every `down`-th one used, the drop pattern's skipped.
// source(n) gives the stitch of grid number n. Polls for Esc and Delete before each
// source stitch; false when the user stopped it.
struct Collect {
    unsigned int up, down;
    bool add, drop;
    int now, now_2;
};

// The source lines from..to that the patterns take, each with its number of copies in the
// new lines; each(n, copies) false stops the walk (and the walk returns false).
template <class Each> bool walk_sources(const Collect& c, int from, int to, Each each) {
    const int repeat = static_cast<int>(c.up != 0 ? c.up : 1);
    for (int n = from; n <= to;) {
        const int copies = repeat + (c.add ? extra_copies(n, c.now, c.now_2) : 0);
        if (!each(n, copies)) return false;
        if (c.down > 0) n += static_cast<int>(c.down) - 1;
        if (c.drop) n += extra_skip(n, c.now, c.now_2);
        ++n;
    }
    return true;
}

template <class Source>
bool collect(const Collect& c, int from, int to, unsigned char* buffer, int first, int last,
             Source source) {
    std::fill(buffer + first, buffer + last + 1, 0);
    int place = first;
    return walk_sources(c, from, to, [&](int n, int copies) {
        if (view_keys::cancels(Get_input())) return false;
        const unsigned char stitch = source(n);
        for (int k = 0; k < copies; ++k, ++place)
            if (place <= last) buffer[place] = stitch;
        return true;
    });
}

// Which old line (counted from `from`) each of the `size` new lines shows; -1 for none.
std::vector<int> source_lines(const Collect& c, int from, int to, int size) {
    std::vector<int> of(static_cast<size_t>(std::max(size, 0)), -1);
    int place = 0;
    walk_sources(c, from, to, [&](int n, int copies) {
        for (int k = 0; k < copies; ++k, ++place)
            if (place < size) of[place] = n - from;
        return true;
    });
    return of;
}

// Step one: every row of the picture rewritten to the new columns.
bool rewrite_columns(const Extent& e, const Collect& c) {
    unsigned char buffer[GRID_COLS] = {};
    for (int k = start_j; k <= end_j; ++k) {
        Find_row(k);
        unsigned char* row = this_row;
        outtextxy(k, 20, ".");
        if (!collect(c, start_i, end_i, buffer, e.start_i, e.end_i,
                     [row](int m) { return row[m]; }))
            return false;
        std::fill(row + start_i, row + end_i + 1, 0);
        std::copy(buffer + e.start_i, buffer + e.end_i + 1, row + e.start_i);
    }
    return true;
}

// Step two: every new column rewritten to the new rows.
bool rewrite_rows(const Extent& e, const Collect& c) {
    unsigned char buffer[GRID_ROWS] = {};
    for (int m = e.start_i; m <= e.end_i; ++m) {
        outtextxy(m, 30, ".");
        if (!collect(c, start_j, end_j, buffer, e.start_j, e.end_j, [m](int k) {
                Find_row(k);
                return this_row[m];
            }))
            return false;
        for (int k = start_j; k <= end_j; ++k) {
            Find_row(k);
            this_row[m] = 0;
        }
        for (int k = e.start_j; k <= e.end_j; ++k) {
            Find_row(k);
            this_row[m] = buffer[k];
        }
    }
    return true;
}

} // namespace

int Save_new_size(int current_height, int current_width, int what_to_do, int now, int now_2) {
    if (current_height < 1 || current_height > GRID_ROWS || current_width < 1 ||
        current_width > GRID_COLS)
        return -1;
    cleardevice();
    setcolor(15);
    outtextxy(10, 10, "SAVEING NEW SIZE");

    const Extent e = centred_extent(current_height, current_width);
    const Collect columns{scu,
                          scd,
                          (what_to_do & COLUMN_BITS) == ADD_COLUMNS,
                          (what_to_do & COLUMN_BITS) == DROP_COLUMNS,
                          now,
                          now_2};
    const Collect rows{
        sru, srd,  (what_to_do & ROW_BITS) == ADD_ROWS, (what_to_do & ROW_BITS) == DROP_ROWS,
        now, now_2};
    save_grid();
    const long count_before = NUM_OF_SYMBOLS;
    // The old lines the new ones show, for the stitches beyond the full crosses.
    const std::vector<int> column_of =
        source_lines(columns, start_i, end_i, e.end_i - e.start_i + 1);
    const std::vector<int> row_of_new = source_lines(rows, start_j, end_j, e.end_j - e.start_j + 1);
    const int old_width = end_i - start_i + 1, old_height = end_j - start_j + 1;
    if (!rewrite_columns(e, columns) || !rewrite_rows(e, rows)) {
        restore_grid();
        NUM_OF_SYMBOLS = count_before;
        return -1;
    }
    NUM_OF_SYMBOLS = count_stitches();
    if (!stitch_extras.empty())
        stitch_extras =
            chart::scale_extras(stitch_extras, old_width, old_height, column_of, row_of_new);

    Image_height = current_height;
    Image_width = current_width;
    // The finished size of the new size at the gauge in use, as INFO shows it.
    Inches_wide = Image_width / Stitchs_per_inch;
    Inches_high = Image_height / Rows_per_inch;
    TOP = e.top;
    BOTTOM = e.bottom;
    LEFT = e.left;
    RIGHT = e.right;
    start_i = e.start_i;
    end_i = e.end_i;
    start_j = e.start_j;
    end_j = e.end_j;
    CENTER_X = CENTER_Y = 0;
    center_x = center_y = 0.0f;
    return 0;
}
