// The program's chart as a chart::Chart value and back, for the commands and modules that
// work on a whole chart at once (the PDF pattern, undo, the recovery file).
#pragma once

#include "chart/chart.h"

// ---- operations ----
// The chart exactly as the chart file save (F3) would write it: the stitches of the
// picture extent, the screen palette, the symbol colours, the gauge, the grid-line
// spacing and the thread key. Writing it with chart::write_chart as a chart file gives
// the bytes F3 writes.
chart::Chart chart_from_program();
// Leaves the program as opening a chart file holding c with F2 does: the palette entries
// the palette rule takes, the symbol colours, the gauge and grid lines, the picture placed
// in the grid (with the view and cursor at its centre), the thread key, the screen set up
// again. The file name stays as it is.
void program_from_chart(const chart::Chart& c);
