// The program's chart as a chart::Chart value and back. The snapshot is the one place
// that knows which program-wide variables make up the chart: saving, the recovery file,
// the PDF pattern and undo all take the chart from here, so a new setting is added here
// once.
#pragma once

#include <array>

#include "chart/chart.h"
#include "shell/flags.h"

// ---- the snapshot ----
// Where the chart lies in the grid and how the screen shows it, beside the chart value:
// the picture's size and extent in the grid, the edges and centre in positions, the
// stitch cell's shape, the finished size, the screen colours of the symbol indices a
// chart file does not hold (0, 254, 255) and the file name.
struct Chart_view {
    int Image_width = 0, Image_height = 0;
    int start_i = 0, end_i = 0, start_j = 0, end_j = 0;
    int LEFT = 0, RIGHT = 0, TOP = 0, BOTTOM = 0, CENTER_X = 0, CENTER_Y = 0;
    int Vertical_step_size = 0, Horizontal_step_size = 0;
    float Inches_wide = 0.0f, Inches_high = 0.0f;
    std::array<int, 3> other_symbol_colors{}; // symbol_table entries 0, 254 and 255
    std::array<char, FILE_NAME_SIZE> file_name{};
    friend bool operator==(const Chart_view&, const Chart_view&) = default;
};

// The chart as the program holds it. chart has the stitches of the picture extent (or
// none, when they were left out), the screen palette, the symbol colours, the gauge, the
// grid-line spacing and the thread key; written with chart::write_chart as a chart file
// it gives the bytes F3 writes.
struct Chart_snapshot {
    chart::Chart chart;
    Chart_view view;
    friend bool operator==(const Chart_snapshot&, const Chart_snapshot&) = default;
};

enum class With_stitches : bool { no, yes };

// ---- operations ----
// The grid columns first_i..last_i and rows first_j..last_j that the snapshot's stitches
// come from: the picture extent, kept inside the grid.
struct Grid_extent {
    int first_i, last_i, first_j, last_j;
};
Grid_extent Snapshot_extent();
// The chart as it is now. Without stitches, chart.width and chart.height still give the
// picture extent's size and chart.stitches is empty (undo keeps the stitches its own
// way).
Chart_snapshot Take_chart_snapshot(With_stitches stitches = With_stitches::yes);
// The same into a snapshot already made, reusing its storage (for undo, which takes one
// before and after every change).
void Take_chart_snapshot(Chart_snapshot& into, With_stitches stitches);
// Puts every setting of the snapshot back into the program: the palette entries that
// differ, the symbol colours, the gauge, the grid lines, the thread key and the view.
// With stitches, the grid is cleared, the stitches are placed at the view's extent and
// the number of stitches is counted again. Nothing is drawn.
void Put_chart_snapshot(const Chart_snapshot& snapshot);
// Only the settings of a chart value (palette, symbol colours, gauge, grid lines, thread
// key), as Put_chart_snapshot puts them: for the open command, whose view and stitches
// come from the placement of the picture in the grid.
void Put_chart_settings(const chart::Chart& c);
