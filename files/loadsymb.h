// The open command: a picture file (FUNCTION 10) or a chart file (11) chosen from the
// file list becomes the chart.
#pragma once

#include "chart/bytes.h"
#include "chart/chart.h"
#include "chart/codec.h"

// ---- the file just read ----
// The version from signature bytes 5 and 6 of the file last read (the open command's or
// the glyph file): 7 for GIF87a, 9 for GIF89a, 32 for CHTV32.
extern int VERSION;

// ---- the chart's thread key ----
// What each symbol index stands for (brand, code, name, exact colour), when the chart
// came with a key: read from a chart file's key block by the open command, written after
// the image data by the chart file save; empty for a picture and a new chart.
extern chart::Thread_key thread_key;
// Whether the key has an entry for any symbol index.
bool has_thread_key();

// ---- the chart's other stitches ----
// Part stitches, backstitch, knots and beads (and the strands and notes beside them), in
// the chart's own coordinates (cell (0, 0) at the picture extent's first column and row):
// read from a chart file's stitches block by the open command, written by the chart file
// save; empty for a picture and a new chart.
extern chart::Stitch_extras stitch_extras;

// ---- the chart's pattern settings ----
// How the chart's PDF pattern is made (title, paper, cell size, style, numbering, fabric,
// strands, yarn per stitch): read from a chart file's key block by the open command,
// written with it by the chart file save; the defaults for a picture and a new chart.
extern chart::Pattern_settings pattern_settings;

// ---- operations ----
// The number of the message the open command shows for a file the chart library refuses:
// 24 it cannot be opened, 25 not a picture or chart file, 26 too many rows, 27 too many
// stitches, 28 no pixels or damaged image data; 0 for image data that ends before its
// first row, which leaves the chart as it was without a message.
int open_message(chart::Error_code code);
// Lets the user choose a file and loads it into the chart grid; refusals and failures
// are shown as messages 24 to 28. The result carries no meaning.
int Load_symbols(int FUNCTION);
// Loads the named file as Load_symbols does once the name is chosen: 0 when loaded, else
// the number of the message that was shown.
int load_chart_file(const char* name, int FUNCTION);
// Reads a picture file (FUNCTION 10) or a chart file (11) from src with the chart
// library's reader into the chart grid, the palette, the symbol table, the gauge and the
// thread key, as the open command does once the file is open: the palette as soon as the
// header is read, the settings before the image data, each row placed in the grid as it
// is decoded with a progress dot ("LOADING FILE" and the grid cleared at the first).
// Shows no message of its own: 0 when loaded, else the number of the message the open
// command shows (25 to 28).
int load_chart_source(chart::Byte_source& src, int FUNCTION);
// Rows the latest load placed in the grid (0 when it placed none).
int grid_rows_loaded();
