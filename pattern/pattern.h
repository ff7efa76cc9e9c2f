// The printable pattern of a chart: a PDF with a cover page, the key with threads and
// amounts, and the chart split over numbered pages that tape together. The pattern is a
// pure function of the chart and the options; writing the bytes to a file is the caller's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "chart/chart.h"
#include "chart/colourwork.h"
#include "pattern/error.h"

namespace pattern {

// The settings kept with the chart (title, paper, cell size, style, numbering, fabric,
// strands, yarn per stitch) under the names the pattern has always used.
using Paper = chart::Paper;
using Style = chart::Pattern_style;
using Knitting = chart::Knitting;

// The smallest cell side that stays legible; a chart never shrinks below it.
constexpr double MIN_CELL_MM = chart::MIN_CELL_MM;
// The largest cell side the options accept.
constexpr double MAX_CELL_MM = chart::MAX_CELL_MM;
// The strands of six-strand floss a needle may hold, the fabric counts and the yarn per
// stitch the options accept.
constexpr int MIN_STRANDS = 1;
constexpr int MAX_STRANDS = chart::MAX_STRANDS;
constexpr double MIN_FABRIC_COUNT = chart::MIN_FABRIC_COUNT;
constexpr double MAX_FABRIC_COUNT = chart::MAX_FABRIC_COUNT;
constexpr double MAX_YARN_PER_STITCH_CM = chart::MAX_YARN_PER_STITCH_CM; // and more than 0
// The longest title, in characters: it heads every page on one line.
constexpr std::size_t MAX_TITLE = 200;
// Every page keeps at least this much paper free at each edge.
constexpr double MARGIN_MM = 12.0;

// The order of the key's lines.
enum class Key_order {
    number, // by thread number: numbers as numbers, then names (Blanc, Ecru), then free colours
    symbol, // by symbol index, the order of the symbol table
    count,  // most stitches first
};

// The chart's pattern settings and what only this printing chooses. An empty title prints
// as "Untitled".
struct Options : chart::Pattern_settings {
    Key_order key_order = Key_order::number;
};

// Called as pages are drawn: pages done so far and the total.
using Progress = std::function<void(int done, int total)>;

// The PDF file's bytes, or why there is none: an empty chart, options out of range, or a
// font that cannot be loaded.
std::variant<std::vector<uint8_t>, Error>
make_pattern(const chart::Chart& chart, const Options& options, const Progress& progress = {});

// The first option that is out of range, with its range; nothing when all are fine.
std::optional<Error> check_options(const Options& options);
// The characters of a UTF-8 text (its bytes that do not continue a character).
std::size_t characters_in(std::string_view text);

// ---- colours ----

// The colour symbol k is stitched in is chart::symbol_rgb: its thread's exact colour when
// the key has an entry, else the colour it shows on the screen.
// Whether a symbol drawn on that colour is better seen in white than in black.
bool white_on(chart::Rgb background);

// ---- amounts ----

// Length of one strand used by one full cross stitch on fabric of that count, in mm,
// with what starting and ending each length of thread takes.
double strand_mm_per_stitch(double fabric_count);
// Skeins (8 m of six strands) that that many stitches take with `strands` strands in the
// needle, as a fraction; the key rounds it up to whole skeins.
double skeins_for(double stitches, double fabric_count, int strands);
// Metres of yarn for that many stitches, with 10% to spare.
double yarn_metres_for(double stitches, double cm_per_stitch);

// One line of the key: a symbol that the chart uses.
struct Key_line {
    int symbol = 0; // 1..253
    chart::Rgb rgb;
    std::string brand, code, name; // empty for a free colour or a symbol without a key entry
    long stitches = 0;
    // Part stitches: as placed, and as the stitches they make up (a half counts 1/2).
    int part_count = 0;
    double part_stitches = 0;
    int strands = 0; // the thread's own strands, else the options'; 0 in key_lines
};
// The symbols the chart uses in full or part stitches, in ascending order of index, with
// their stitch counts.
std::vector<Key_line> key_lines(const chart::Chart& chart);
// The key as the pattern prints it: the lines with their strands, in the options' order.
// By number, a brand's numbers come as numbers (2 before 10), then its names (Blanc, Ecru);
// symbols without a thread come last, by index. Ties keep the order of index.
std::vector<Key_line> ordered_key(const chart::Chart& chart, const Options& options);
// Whole skeins to buy for that many stitches: at least one.
long whole_skeins(double stitches, double fabric_count, int strands);

// ---- layout ----

struct Size_pt {
    double width = 0, height = 0;
};
Size_pt paper_size_pt(Paper paper);

// Cell width and height in points: the larger side is the option's, the other follows the
// gauge (a stitch is 1/S inch wide and 1/R inch high), and neither is below the minimum.
Size_pt cell_size_pt(const chart::Gauge& gauge, double cell_mm);

// A part of the chart on one page: columns [x0, x1) and rows [y0, y1) counted from the top
// left, of which the first `repeat_x` columns and `repeat_y` rows are the neighbours' last
// ones, repeated and shaded.
struct Tile {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    int repeat_x = 0, repeat_y = 0;
    int column = 0, row = 0; // its place in the grid of tiles
};

struct Plan {
    Size_pt paper;
    Size_pt cell;
    // The most a page holds; the tiles share the chart out evenly, so they may hold fewer.
    int columns_per_page = 0, rows_per_page = 0;
    int tiles_across = 0, tiles_down = 0;
    std::vector<Tile> tiles; // row by row of tiles, from the top left
    int key_pages = 0;    // the colours, then the bobbins of an intarsia chart
    int bobbin_pages = 0; // the last of the key pages
    int extras_key_pages = 0; // the key of backstitch, knots and beads, after the key
    // Room at the right of the chart pages for what ends each row of a colourwork chart.
    double notes_pt = 0;
    int first_chart_page = 0; // page number (1-based) of the first tile's page
    int chart_passes = 1;     // 2 for Style::both: colour pages, then symbol pages
    int total_pages = 0;
    double grid_left_pt = 0, grid_top_pt = 0; // where a tile's top left cell begins
};

// How the chart is laid out on the pages; the chart must hold stitches.
Plan plan_pages(const chart::Chart& chart, const Options& options);

} // namespace pattern
