// The EGA colour model of the screen and of the files' colour tables: colour numbers 0 to
// 63, whose bits from 5 down to 0 are r, g, b (one-third intensity) and R, G, B
// (two-thirds intensity); and the palette rule by which a colour table sets the palette.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "chart/chart.h"

namespace chart {

// The EGA colour number (0..63) nearest to a colour table entry: each component gives
// the two-thirds and one-third intensity bits.
int ega_color_of(int red, int green, int blue);
inline int ega_color_of(Rgb c) {
    return ega_color_of(c.r, c.g, c.b);
}
// The colour an EGA colour number stands for: each component at 0, 85, 170 or 255.
Rgb rgb_of_ega(int ega_color);
// Whether a colour table can set a palette entry to this EGA colour number: not white
// (63), not black or dim (a multiple of 8).
bool settable_ega_color(int ega_color);
// The palette rule for entry index of a colour table: entries 1 to 14 take the entry's
// colour number, unless it is white (63) or black or dim (a multiple of 8); entries 0
// and 15 never change. The colour number to set, or -1 when the entry stays.
int palette_color_from_table(int index, Rgb entry);
// Applies the palette rule for every entry of table to palette.
void apply_color_table(std::array<uint8_t, PALETTE_SIZE>& palette, const std::vector<Rgb>& table);

} // namespace chart
