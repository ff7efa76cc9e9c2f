// Writing the blocks of a picture file, a chart file or a print image around the image
// data: the signature, the screen descriptor, the colour table, the image descriptor, the
// chart settings block and the trailer.
#pragma once

#include <array>
#include <cstdint>

#include "chart/bytes.h"
#include "chart/chart.h"
#include "chart/file_kind.h"

namespace chart {

// The code size of a file kind's image data: 8 for pictures and charts, 4 for print
// images.
int code_size_of(File_kind kind);

// "CHTV32" for a chart file, "GIF87a" for the others.
void write_signature(Byte_sink& out, File_kind kind);
// The screen of width x height with a global table of 16 entries (or 256).
void write_screen_descriptor(Byte_sink& out, int width, int height,
                             int table_entries = PALETTE_SIZE);
// The 16 palette entries (EGA colour numbers), each component at 0, 85, 170 or 255.
void write_color_table(Byte_sink& out, const std::array<uint8_t, PALETTE_SIZE>& palette);
// Entries 16..255 of a 256-entry table: entry v the palette colour of
// default_symbol_color(v).
void write_default_symbol_colors(Byte_sink& out, const std::array<uint8_t, PALETTE_SIZE>& palette);
// The image separator and the image of width x height at 0, 0: not interlaced, no local
// table.
void write_image_descriptor(Byte_sink& out, int width, int height);

// What a chart file's settings block holds (always written whole, as version 32).
struct Settings {
    std::array<uint8_t, SYMBOLS + 1> symbol_colors{}; // entries 1..253
    Gauge gauge;
    Grid_lines lines;
};
// The symbol colours, the whole stitches and rows per inch, the two grid-line spacings
// and the hundredths of the gauge.
void write_settings_block(Byte_sink& out, const Settings& settings);
// A gauge as its whole part and hundredths. The hundredths are rounded, so that a value
// read back from a chart file (whole + hundredths / 100 in a float) is written again with
// the same two bytes.
void gauge_bytes(float gauge, int* whole, int* hundredths);

// The file's last byte, ";".
void write_trailer(Byte_sink& out);

} // namespace chart
