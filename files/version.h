// Reading the header of a picture or chart file for the open command and the printer's
// glyph file: the chart library reads the blocks, this moves what they hold into the
// program's settings (the file's version, the image size, the symbol colours, the gauge).
#pragma once

#include <vector>

#include "chart/bytes.h"
#include "chart/chart.h"

// ---- the file just read ----
// The version from signature bytes 5 and 6: 7 for GIF87a, 9 for GIF89a, 32 for CHTV32.
extern int VERSION;

// The colour tables of a header, as read: the global one, then the image's local one.
struct Color_tables {
    std::vector<chart::Rgb> global;
    std::vector<chart::Rgb> local;
};

// ---- operations ----
// Reads from the first byte of the file up to and including the image descriptor and a
// local colour table, and hands back the colour tables in *tables (as far as the data
// went, accepted or not) for the caller to apply with colormap. 0 when the file is
// accepted (Image_width, Image_height and *INTERLACED set), -1 when it is refused (first
// byte not "G" or "C", no image separator where it belongs, or the data ends first). The
// source is then at the chart settings block or the code size.
int version(int* INTERLACED, chart::Byte_source* gif_input, Color_tables* tables);
// Sets palette entries 1..14 from a colour table (never white, black or a colour of
// one-third intensity bits alone).
void colormap(const std::vector<chart::Rgb>& table);
// colormap with the global table, then the local one.
void apply_color_tables(const Color_tables& tables);
// Reads the image descriptor after its "," (Image_width, Image_height, *INTERLACED) and a
// local colour table, handed back in tables->local. 0, or -1 when the data ends first.
int imageinf(chart::Byte_source* dev, int* INTERLACED, Color_tables* tables);
// Reads the chart settings block as far as VERSION says: symbol colours 1..253, from
// version 30 the gauge and grid-line spacing, from 32 the hundredths of the gauge.
void cht_decode(chart::Byte_source* dev);
