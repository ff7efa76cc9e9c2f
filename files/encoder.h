// The save commands: the chart as a picture file (TYPE 10) or a chart file (11), and
// print images (12), written with the chart library's writer and encoder.
#pragma once

#include "chart/bytes.h"

// ---- operations ----
// The save command: asks for the name in the file list, writes the file beside the old
// one under a temporary name and puts it in the old one's place when it is complete.
// 0 after a completed save; non-zero when the user cancelled or the file could not be
// written (message 24, the old file stays as it was).
int Save_now(int TYPE);
// Writes the file name of kind TYPE in the current directory, safely: under a temporary
// name beside it first, then put in its place. 0 when saved, -1 when the pixel source
// ended early (a print image the user cancelled), 24 when the file could not be written;
// in both failures the file that had the name before is left as it was.
int save_chart_file(const char* name, int TYPE);
// Writes the whole file of kind TYPE (header, chart settings for 11, image data, the
// thread key block for 11 when the key has an entry, trailer) to the sink: the chart's
// extent of the grid with NextEntry, the print image with PrtEntry at code size 4. 0
// when every pixel was written, -1 when the pixel source ended early (the user cancelled
// a print image); the sink's failed flag tells of write errors.
int write_chart_image(chart::Byte_sink* sink, int TYPE);
// The grid columns first_i..last_i and rows first_j..last_j that a save writes: the
// picture extent, kept inside the grid.
struct Saved_extent {
    int first_i, last_i, first_j, last_j;
};
Saved_extent saved_extent();
// The chart grid's pixel source: the picture extent row by row, with the "SAVING FILE"
// title and a progress dot per row.
int NextEntry(int re_init);
// The pixels NextEntry would give next, up to the end of their row: *run points at them
// and the result is their number (0 when the image is complete). The row's progress dot
// is drawn as NextEntry draws it.
int NextEntry_run(const unsigned char** run);
