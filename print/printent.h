// The print image's pixel source and its row loaders: the chart as the printer would
// print it, glyph by glyph inside the ruled grid, followed by the legend of the glyphs
// in use, one pixel per call, for the file writer's print images (file kind 12).
#pragma once

// ---- legend ----
// Legend entries per legend line; PrtEntry sets it from the print area when it starts.
extern int num_symbols_per_line;

// ---- operations ----
// The pixel source: re_init 1 starts the image and returns its first pixel, 0 gives the
// next one. 15 a dot, 0 none, -1 when the image is complete or the user cancelled (Esc,
// Del or the right mouse button).
int PrtEntry(int re_init);
// The next pixels of an image that PrtEntry(1) started, into out: what as many calls of
// PrtEntry(0) would give, each after its own poll, up to max of them. Returns how many
// were given; *ended is set when the image is complete or the user cancelled (where
// PrtEntry would have given -1).
int PrtEntry_run(unsigned char* out, int max, bool* ended);
// Sets the first count bytes of buf to value.
void Load_line(int count, unsigned char* buf, int value);
// For each stitch column w of the print area, buf[w] = byte k of the glyph of stitch
// (j, start_printing_i + w). Returns 0.
int Load_print_symbol(unsigned char* buf, int j, int k);
// Clears buf (640 bytes), then puts byte k of the glyph of legend entry j + n into
// buf[5n] for each entry n of a legend line (blank past the last used index). Returns 0.
int Load_symbol_table(unsigned char* buf, int j, int k);

// ---- the image's size, for the file writer's header ----
// Pixels across: 1 + 9 V per stitch column of the print area.
int print_image_width();
// Rows PrtEntry produces: per grid row a ruled row and 9 H glyph rows, the bottom ruled
// row, and 10 rows per legend line.
int print_image_height();
// Legend entries that fit on one legend line of the print image (every fifth stitch
// column, at most 128), at least 1.
int print_legend_per_line();
