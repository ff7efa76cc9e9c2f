// The image data of a picture or chart file decoded into the chart grid, and of the
// printer's glyph file into the glyph table: the chart library's LZW decoder, given the
// program's image size and the row consumer.
#pragma once

#include "chart/bytes.h"

// ---- row consumers ----
// pixels: the row's colour indices; linelen: their number; INTERLACED: the image's
// interlace flag; RESET_STUFF: 1 for the first row of a decode. A negative result stops
// the decode.
using row_consumer = int (*)(unsigned char* pixels, int linelen, int INTERLACED, int RESET_STUFF);

// ---- operations ----
// Decodes the image data (code size byte and sub-blocks) at the source's position into
// rows of Image_width pixels, giving them to consumer (Load_Grid for the chart grid,
// Load_Prt_table for the glyph table) until Image_height rows are given, the end code,
// the end of the data or an empty sub-block. Result: 0 then; -1 when the code size byte
// is missing; -20 for a code size outside 2..9; -10 when the buffers cannot be had; or
// the consumer's negative result. The source is left after the sub-blocks.
int decoder(chart::Byte_source* gif_input, int INTERLACED, row_consumer consumer);
// The chart grid's row consumer: on the first row clears the grid, centres the picture
// of Image_width x Image_height in it and sets the picture extent, the centre and the
// cursor; stores each row (interlaced images in their four passes) and draws a progress
// dot per row. Always returns 0.
int Load_Grid(unsigned char* pixels, int linelen, int INTERLACED, int RESET_STUFF);
// Rows the latest decode gave its consumer (0 when it gave none).
int grid_rows_loaded();
