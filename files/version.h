// Reading the header of a picture or chart file: signature, screen descriptor, colour
// tables (applied to the screen palette), image descriptor and the chart settings block.
#pragma once

#include "files/decoder.h"

// ---- the file just read ----
// The version from signature bytes 5 and 6: 7 for GIF87a, 9 for GIF89a, 32 for CHTV32.
extern int VERSION;

// ---- operations ----
// Reads from the first byte of the file up to and including the image descriptor and a
// local colour table. 0 when the file is accepted (*INTERLACED set to 1 or 0), -1 when it
// is refused (first byte not "G" or "C", no image separator where it belongs, or the
// data ends first). The source is then at the chart settings block or the code size.
int version(int* INTERLACED, gif_source* gif_input);
// Two bytes, least significant first (-1 when the data ends first).
int Getnextbytes(gif_source* dev);
// Reads num_colors colour table entries and sets palette entries 1..14 from them (never
// white, black or a colour of one-third intensity bits alone).
void colormap(gif_source* dev, int num_colors);
// Reads the image descriptor after its "," (Image_width, Image_height, *INTERLACED) and a
// local colour table. 0, or -1 when the data ends first.
int imageinf(gif_source* dev, int* INTERLACED);
// Reads the chart settings block as far as VERSION says: symbol colours 1..253, from
// version 30 the gauge and grid-line spacing, from 32 the hundredths of the gauge.
void cht_decode(gif_source* dev);

// ---- colour numbers ----
// The EGA colour number of one colour table entry.
int ega_color_of(int red, int green, int blue);
// The level 0..3 of each component of an EGA colour number, times 85.
void rgb_of_ega(int ega_color, unsigned char rgb[3]);
