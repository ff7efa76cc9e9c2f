// The two text fonts of the graphics surface: the 8 x 8 bitmap font (code page 437)
// and the small stroked font. Their tables are made at build time by tools/mkfonts
// from Debian's font files.
#pragma once

#include <cstdint>

using font_plot_fn = void (*)(int x, int y, void* context);

// Bitmap font: glyph rows of character c, bit 7 the leftmost dot.
const uint8_t* bitmap_font_glyph(unsigned char c);
// Draws character c with its top-left corner at (x, y), once per set dot.
void bitmap_font_draw(unsigned char c, int x, int y, font_plot_fn plot, void* context);

// Small stroked font: cell height 8 (textheight), proportional advances ("A" is 6 wide).
int small_font_height();
int small_font_advance(unsigned char c);
// Draws character c with the top of its cell at y and its left edge at x, one call per
// pixel of its strokes (1 pixel pen).
void small_font_draw(unsigned char c, int x, int y, font_plot_fn plot, void* context);
