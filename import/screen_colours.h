// The 16-colour screen's side of a chart: which of the adapter's 64 colours the palette
// entries 1 to 14 show, and which entry each symbol is drawn in, so that the threads look
// on the screen as much like themselves as the palette allows.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "chart/chart.h"
#include "import/colour.h"

namespace import {

// EGA colour numbers are turned into sRGB by chart::rgb_of_ega, and a chart reader sets
// only those chart::settable_ega_color allows (chart/ega.h).

struct Screen_colours {
    std::array<uint8_t, chart::PALETTE_SIZE> palette; // entries 0 and 15 as at start-up
    std::vector<uint8_t> entry_of;                    // the palette entry (1..15) per colour
};

// Up to 14 settable colour numbers for entries 1..14 that show the given colours best
// (least total CIEDE2000 from each colour to the entry it is drawn in, entry 15's black
// counted as one of them), and each colour's entry. Entries that no colour needs keep
// their start-up colour.
Screen_colours choose_screen_colours(std::span<const Lab> colours);

// The entry (1..15) of a screen palette that shows the colour best (least CIEDE2000), as
// each colour's entry is chosen above: the entry a symbol of that thread is drawn in.
uint8_t nearest_screen_entry(const std::array<uint8_t, chart::PALETTE_SIZE>& palette,
                             const chart::Rgb& colour);

} // namespace import
