// A chart as a value: its stitches, the 16-colour screen palette, the symbols' screen
// colours, the gauge, the grid-line spacing, the optional thread key and the stitches that
// are not full crosses. Nothing here
// knows the screen, the menus or any program-wide state; the program moves a Chart to and
// from its grid store through adapters, and the converter and the pattern writer work on
// Charts alone.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/stitches.h"

namespace chart {

constexpr int MAX_WIDTH = 640;  // stitches across
constexpr int MAX_HEIGHT = 480; // rows
constexpr int SYMBOLS = 253;    // symbol indices 1..253; 0 is an empty stitch
constexpr int PALETTE_SIZE = 16;
static_assert(SYMBOLS == SYMBOL_LIMIT);

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Stitches and rows per inch, kept to hundredths in the chart file.
struct Gauge {
    float stitches_per_inch = 10.0f;
    float rows_per_inch = 10.0f;
    friend bool operator==(const Gauge&, const Gauge&) = default;
};

// A bold grid line every `across` stitches and every `up_down` rows.
struct Grid_lines {
    int across = 10;
    int up_down = 10;
    friend bool operator==(const Grid_lines&, const Grid_lines&) = default;
};

// What a symbol stands for: a real thread of a named range (brand "DMC", "Anchor",
// "Madeira", with its code and name), or a free colour (empty brand, code and name).
// rgb is the exact colour, not the screen's approximation.
struct Thread {
    std::string brand;
    std::string code;
    std::string name;
    Rgb rgb;
    friend bool operator==(const Thread&, const Thread&) = default;
};

// Entry k (1..253) for symbol index k; entry 0 is never used.
using Thread_key = std::array<std::optional<Thread>, SYMBOLS + 1>;

// The program's start-up screen palette (EGA colour numbers): white background at 0,
// black lines at 15, two greys at 7 and 8.
constexpr std::array<uint8_t, PALETTE_SIZE> START_PALETTE = {63, 1,  2,  3,  4,  5,  20, 38,
                                                             11, 57, 58, 59, 60, 61, 62, 0};

struct Chart {
    int width = 0;  // 1..640 for a chart that holds stitches
    int height = 0; // 1..480
    // width * height symbol indices, row by row from the top row, left to right.
    std::vector<uint8_t> stitches;
    std::array<uint8_t, PALETTE_SIZE> palette = START_PALETTE;
    // Entry k (1..253): the palette entry (0..15) symbol k is drawn in; entry 0 unused.
    std::array<uint8_t, SYMBOLS + 1> symbol_colors{};
    Gauge gauge;
    Grid_lines lines;
    Thread_key key; // empty unless the chart came from the converter
    Stitch_extras extras; // part stitches, backstitch, knots and beads; usually none

    uint8_t& at(int x, int y) { return stitches[static_cast<size_t>(y) * width + x]; }
    uint8_t at(int x, int y) const { return stitches[static_cast<size_t>(y) * width + x]; }
    bool has_key() const;
    friend bool operator==(const Chart&, const Chart&) = default;
};

// An empty chart of width x height with the program's start-up palette and default symbol
// colours (1 to 14 in turn); width and height must be in range.
Chart blank_chart(int width, int height);

// Symbol index k's screen colour when nothing has changed it: 1 to 14 in turn.
int default_symbol_color(int k);

// The colour symbol k (1..253) stands for: its thread's exact colour when the key has an
// entry for it, else the screen colour the program shows it in.
Rgb symbol_rgb(const Chart& chart, int k);

} // namespace chart
