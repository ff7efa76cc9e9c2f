// The glyph table of printed symbols: one 9-byte dot pattern per colour index, loaded
// from the glyph file prtgif.dta beside the program at the start of every print job, in
// the orientation that the job's destination needs.
#pragma once

#include <cstdint>

// ---- the glyph table ----
constexpr int PRINT_GLYPHS = 255;      // colour indices 0..254; glyph 0 is always blank
constexpr int PRINT_GLYPH_BYTES = 9;   // bytes of one glyph
constexpr int PRINT_FILE_GLYPHS = 254; // the most images the glyph file may give
// Glyph z at bytes 9z..9z+8. Column glyphs (which_way_printing 2): byte i is column i,
// bit 128 the top dot. Row glyphs (which_way_printing 1): byte 0 is a blank row, byte r
// (1..8) is row r-1, bit 128 the leftmost dot.
extern unsigned char print_stuff[PRINT_GLYPHS * PRINT_GLYPH_BYTES];
// Dot k counted from the top (column glyphs) or from the left (row glyphs).
extern unsigned char print_symbols[8];
// The glyph being filled while the glyph file is read; 0 before the first image.
extern uint8_t image_number;
// 1 row glyphs (print images), 2 column glyphs (printer output).
extern uint8_t which_way_printing;

constexpr uint8_t ROW_GLYPHS = 1;
constexpr uint8_t COLUMN_GLYPHS = 2;

// ---- operations ----
// Loads the glyph table from files_here/prtgif.dta in the orientation set in
// which_way_printing. A file that cannot be opened is fatal message 33, an image that
// cannot be decoded fatal message 34. Overwrites Image_width and Image_height (the GIF
// reader sets them per image) and restores the screen palette the reader may change.
void init_print_stuff();
// The 9 bytes of the glyph of colour index z; the blank glyph 0 for an index outside
// the table.
const unsigned char* print_glyph(int z);
