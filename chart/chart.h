// A chart as a value: its stitches, the 16-colour screen palette, the symbols' screen
// colours, the gauge, the grid-line spacing, the optional thread key, the stitches that
// are not full crosses and the settings of its printable pattern. Nothing here knows the
// screen, the menus or any program-wide state; the program moves a Chart to and from its
// grid store through adapters, and the converter and the pattern writer work on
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

// The longest brand, code or name a chart file's key may give, in bytes: the longest real
// thread name is a few dozen characters; a key with a longer one is taken as damaged.
constexpr std::size_t MAX_THREAD_TEXT = 200;

// Entry k (1..253) for symbol index k; entry 0 is never used.
using Thread_key = std::array<std::optional<Thread>, SYMBOLS + 1>;

// ---- pattern settings ----

// How the printable pattern of a chart is made, kept with the chart so that it prints the
// same way each time. A chart without them has the defaults.
enum class Paper { a4, letter };
enum class Pattern_style {
    colour,  // cells filled with their colour, the symbol in black or white
    symbols, // black symbols on white
    both,    // the colour pages, then the symbol pages
};
// How the chart is numbered: as a cross-stitch chart, or as a knitting chart, flat or round.
enum class Knitting {
    none,  // a cross-stitch chart: numbered from the top left at every bold line
    flat,  // rows from the bottom, odd rows numbered at the right, even rows at the left
    round, // rows from the bottom, every row numbered at the right
};

// The ranges a chart's pattern settings keep to.
constexpr double MIN_CELL_MM = 2.0, MAX_CELL_MM = 20.0;
constexpr double MIN_FABRIC_COUNT = 1.0, MAX_FABRIC_COUNT = 100.0;
constexpr int MAX_STRANDS = 6;
constexpr double MAX_YARN_PER_STITCH_CM = 100.0; // and more than 0

// Knitting colourwork: the rules the chart was made to keep, so that its pattern states
// them and the program checks them.
enum class Colourwork_kind {
    none,     // a chart with no colourwork rules
    stranded, // few colours in each row, the one not in use floated behind the work
    intarsia, // every area of one colour knitted from its own bobbin
};

// The ranges the colourwork settings keep to.
constexpr int MAX_PER_ROW = 8;
constexpr int MAX_RUN = 640;
constexpr int MAX_MIN_AREA = 10000;

struct Colourwork {
    Colourwork_kind kind = Colourwork_kind::none;
    int per_row = 2;  // stranded: the most colours one row carries
    int max_run = 7;  // stranded: the longest run of one colour in a row of two or more
    int min_area = 4; // intarsia: areas of fewer stitches were merged into a neighbour
    friend bool operator==(const Colourwork&, const Colourwork&) = default;
};

struct Pattern_settings {
    std::string title; // empty: the pattern takes the file's name
    Paper paper = Paper::a4;
    double cell_mm = 3.0; // the larger side of a cell
    Pattern_style style = Pattern_style::colour;
    Knitting knitting = Knitting::none; // the numbering
    std::optional<double> fabric_count; // stitches per inch of the fabric; the gauge's when unset
    int strands = 2;                    // strands of six-strand floss in the needle
    std::optional<double> yarn_per_stitch_cm; // a knitter's measured yarn per stitch
    Colourwork colourwork;
    friend bool operator==(const Pattern_settings&, const Pattern_settings&) = default;
};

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
    Pattern_settings pattern;

    uint8_t& at(int x, int y) { return stitches[static_cast<size_t>(y) * width + x]; }
    uint8_t at(int x, int y) const { return stitches[static_cast<size_t>(y) * width + x]; }
    bool has_key() const;
    // Whether a chart file of it holds a key block: a thread key, or pattern settings that
    // are not the defaults.
    bool has_key_block() const;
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
