// The font tables that tools/mkfonts makes at build time (generated/font_tables.cpp),
// a library of data alone.
#pragma once

#include <cstdint>

namespace font_tables {
// The 8 x 8 bitmap font: eight glyph rows per character, bit 7 the leftmost dot.
extern const uint8_t bitmap_rows[256][8];
// The small stroked font: advances of characters 32..126, where each one's segments
// begin, and the segments (x0, y0, x1, y1).
extern const uint8_t small_advances[95];
extern const uint16_t small_first_segment[96];
extern const int8_t small_segments[][4];
} // namespace font_tables
