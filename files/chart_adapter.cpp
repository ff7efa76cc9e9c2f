// The program's chart to and from a chart::Chart value, with the view that places it in
// the grid and on the screen.
#include "files/chart_adapter.h"

#include <cstring>

#include "chart/stitch_edits.h"
#include "files/loadsymb.h"
#include "grid/findrow.h"
#include "platform/graphics.h"
#include "shell/gauge.h"

namespace {

// take_view and put_view walk this list with the same n, so place n here fixes the meaning of
// other_symbol_colors[n]: 254 is at place 1. Order and length must match that three-element array.
constexpr std::array<int, 3> OTHER_SYMBOLS = {0, 254, 255};

// The chart's settings into c, its size and stitches left as they are.
void take_settings(chart::Chart& c) {
    palettetype palette;
    getpalette(&palette);
    // The mask keeps the low six bits, so every stored entry is 0 to 63; Put_chart_settings
    // compares under the same mask.
    for (int k = 0; k < chart::PALETTE_SIZE; ++k)
        c.palette[k] = static_cast<uint8_t>(palette.colors[k] & 63);
    // Starts at 1: c.symbol_colors[0] keeps what it held, and the colour of symbol 0 travels in
    // the view instead.
    for (int k = 1; k <= chart::SYMBOLS; ++k)
        c.symbol_colors[k] = static_cast<uint8_t>(symbol_table[k].symbol_color & 0xFF);
    c.gauge = {Stitchs_per_inch, Rows_per_inch};
    c.lines = {Dash_line_across, Dash_line_up_down};
    c.key = thread_key;
    c.extras = stitch_extras;
    c.pattern = pattern_settings;
}

// The extent is copied as it stands, without the clamping of Snapshot_extent. put_view assigns the
// same fields back, so a field added to Chart_view needs a line in both.
Chart_view take_view() {
    Chart_view v;
    v.Image_width = Image_width;
    v.Image_height = Image_height;
    v.start_i = start_i;
    v.end_i = end_i;
    v.start_j = start_j;
    v.end_j = end_j;
    v.LEFT = LEFT;
    v.RIGHT = RIGHT;
    v.TOP = TOP;
    v.BOTTOM = BOTTOM;
    v.CENTER_X = CENTER_X;
    v.CENTER_Y = CENTER_Y;
    v.Vertical_step_size = Vertical_step_size;
    v.Horizontal_step_size = Horizontal_step_size;
    v.Inches_wide = Inches_wide;
    v.Inches_high = Inches_high;
    for (std::size_t n = 0; n < OTHER_SYMBOLS.size(); ++n)
        v.other_symbol_colors[n] = symbol_table[OTHER_SYMBOLS[n]].symbol_color;
    // All FILE_NAME_SIZE bytes are copied, not just the name up to its terminator, so comparing
    // two views compares the bytes after it as well.
    std::memcpy(v.file_name.data(), file_name, FILE_NAME_SIZE);
    return v;
}

void put_view(const Chart_view& v) {
    Image_width = v.Image_width;
    Image_height = v.Image_height;
    start_i = v.start_i;
    end_i = v.end_i;
    start_j = v.start_j;
    end_j = v.end_j;
    LEFT = v.LEFT;
    RIGHT = v.RIGHT;
    TOP = v.TOP;
    BOTTOM = v.BOTTOM;
    CENTER_X = v.CENTER_X;
    CENTER_Y = v.CENTER_Y;
    Vertical_step_size = v.Vertical_step_size;
    Horizontal_step_size = v.Horizontal_step_size;
    Inches_wide = v.Inches_wide;
    Inches_high = v.Inches_high;
    for (std::size_t n = 0; n < OTHER_SYMBOLS.size(); ++n)
        symbol_table[OTHER_SYMBOLS[n]].symbol_color = v.other_symbol_colors[n];
    std::memcpy(file_name, v.file_name.data(), FILE_NAME_SIZE);
}

// The stitches of the picture extent, the grid rows start_j.. and columns start_i.. of
// the view, into a cleared grid.
void put_stitches(const chart::Chart& c, const Chart_view& v) {
    clear_whole_grid(0);
    long symbols = 0;
    // Rows past the grid's end stop the loop and rows above it are skipped: with start_j at
    // GRID_ROWS - 2 and a height of 5, only y = 0 and 1 are placed.
    for (int y = 0; y < c.height && v.start_j + y < GRID_ROWS; ++y) {
        if (v.start_j + y < 0) continue;
        // this_row is used for the row last given to Find_row, so this call must come before the
        // columns are written.
        Find_row(v.start_j + y);
        for (int x = 0; x < c.width && v.start_i + x < GRID_COLS; ++x) {
            if (v.start_i + x < 0) continue;
            const uint8_t s = c.at(x, y);
            this_row[v.start_i + x] = s;
            // Adds 1 for a nonzero stitch that was really placed; cells cut off by the grid's edge
            // are not counted.
            symbols += s != 0;
        }
    }
    NUM_OF_SYMBOLS = symbols;
}

int clamp(int v, int low, int high) {
    return v < low ? low : (v > high ? high : v);
}

} // namespace

Grid_extent Snapshot_extent() {
    Grid_extent e;
    e.first_i = clamp(start_i, 0, GRID_COLS - 1);
    // The lower bound is first_i, not 0, so the extent has at least one column even when the ends
    // are reversed: start_i 10 and end_i 4 give 10..10.
    e.last_i = clamp(end_i, e.first_i, GRID_COLS - 1);
    e.first_j = clamp(start_j, 0, GRID_ROWS - 1);
    e.last_j = clamp(end_j, e.first_j, GRID_ROWS - 1);
    return e;
}

void Take_chart_snapshot(Chart_snapshot& s, With_stitches stitches) {
    const Grid_extent e = Snapshot_extent();
    chart::Chart& c = s.chart;
    c.width = e.last_i - e.first_i + 1;
    c.height = e.last_j - e.first_j + 1;
    // Clearing keeps the vector's capacity for the next snapshot. Left empty, it also tells
    // Put_chart_snapshot to leave the grid alone.
    c.stitches.clear();
    if (stitches == With_stitches::yes) {
        c.stitches.resize(static_cast<std::size_t>(c.width) * c.height);
        for (int j = e.first_j; j <= e.last_j; ++j) {
            Find_row(j);
            // Chart row 0 is grid row first_j, and one copy fills the whole row because a chart
            // row is c.width adjacent bytes.
            std::memcpy(&c.at(0, j - e.first_j), this_row + e.first_i,
                        static_cast<std::size_t>(c.width));
        }
    }
    // Must run before the cut below, since it overwrites c.extras with the program's full set.
    take_settings(c);
    // Only what lies on the chart: a file of stitches outside it would not be read back.
    c.extras = chart::move_and_cut(c.extras, 0, 0, c.width, c.height);
    s.view = take_view();
}

Chart_snapshot Take_chart_snapshot(With_stitches stitches) {
    Chart_snapshot s;
    Take_chart_snapshot(s, stitches);
    return s;
}

void Put_chart_settings(const chart::Chart& c) {
    palettetype palette;
    // Starting from the current palette lets entries that already match keep their higher bits:
    // 0x47 masked is 7, so a chart value of 7 leaves it at 0x47.
    getpalette(&palette);
    bool same = true;
    for (int k = 0; k < chart::PALETTE_SIZE; ++k) {
        if ((palette.colors[k] & 63) == c.palette[k]) continue;
        same = false;
        palette.colors[k] = c.palette[k];
    }
    if (!same) setallpalette(&palette);
    for (int k = 1; k <= chart::SYMBOLS; ++k)
        symbol_table[k].symbol_color = c.symbol_colors[k];
    Stitchs_per_inch = c.gauge.stitches_per_inch;
    Rows_per_inch = c.gauge.rows_per_inch;
    Dash_line_across = c.lines.across;
    Dash_line_up_down = c.lines.up_down;
    thread_key = c.key;
    stitch_extras = c.extras;
    pattern_settings = c.pattern;
}

void Put_chart_snapshot(const Chart_snapshot& s) {
    Put_chart_settings(s.chart);
    put_view(s.view);
    // Without stitches, the grid and NUM_OF_SYMBOLS stay as they are, and the caller must restore
    // them if they changed.
    if (!s.chart.stitches.empty()) put_stitches(s.chart, s.view);
}
