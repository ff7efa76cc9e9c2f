// The save commands: the chart as a picture file (TYPE 10) or a chart file (11), and
// print images (12), written with the chart library's writer.
#pragma once

#include "chart/bytes.h"

// ---- operations ----
// The save command: asks for the name in the file list, writes the file beside the old
// one under a temporary name and puts it in the old one's place when it is complete.
// 0 after a completed save; non-zero when the user cancelled or the file could not be
// written (message 24, the old file stays as it was).
int Save_now(int TYPE);
// The message that names a copy of a file's old content that a save cut short left.
constexpr int OLD_CONTENT_KEPT = 67;
// Message 67 for each such copy of the file name there is (the open and save commands
// tell of them whenever they meet the file).
void Tell_of_kept_copies(const char* name);
// Writes the file name of kind TYPE in the current directory, safely: under a temporary
// name beside it first, then put in its place. 0 when saved, -1 when the pixel source
// ended early (a print image the user cancelled), 24 when the file could not be written;
// in both failures the file that had the name before is left as it was.
int save_chart_file(const char* name, int TYPE);
// Writes the whole file of kind TYPE to the sink: the chart's snapshot as the chart
// library writes it for 10 and 11, with the "SAVING FILE" title and a progress dot per
// row; the print image from PrtEntry at code size 4. 0 when every pixel was written, -1
// when the pixel source ended early (the user cancelled a print image); the sink's
// failed flag tells of write errors.
int write_chart_image(chart::Byte_sink* sink, int TYPE);
