// The stitches beyond the full crosses on the pattern's pages: part stitches as the part of
// the cell they fill with their symbol at the part's size, backstitch as lines whose width
// tells the strands apart, knots and beads as marks; and their key, with the thread
// backstitch takes by its length.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "pattern/pattern.h"

namespace pattern {

// What drawing the extras on one chart page needs from the page.
struct Extras_page {
    cairo_t* cr = nullptr;
    const chart::Chart* chart = nullptr;
    Size_pt cell;
    bool symbols_only = false;
    // Draws symbol k's glyph with its ink centred on (x, y), at that size, white or black.
    std::function<void(int k, double x, double y, double size, bool white)> glyph;
};

// Each drawn over the tile whose top left cell begins at (left, top), within the tile.
void draw_part_stitches(const Extras_page& page, const Tile& tile, double left, double top);
void draw_backstitch(const Extras_page& page, const Tile& tile, double left, double top);
void draw_knots(const Extras_page& page, const Tile& tile, double left, double top);

// The width of a backstitch line of that many strands, in points: a strand more is always
// a wider line.
double backstitch_width_pt(int strands);
// The dash pattern of the n-th backstitch thread in the symbols style: the first solid.
std::vector<double> backstitch_dashes(int n);

// Which backstitch thread symbol k is, counted in index order from 0: its dash pattern.
int backstitch_rank(const chart::Chart& chart, int k);

// Skeins (8 m of six strands) a backstitch of that length in stitches takes.
double backstitch_skeins(double length_stitches, double fabric_count, int strands);

// One line of the backstitch key: one thread at one number of strands.
struct Line_key_line {
    int symbol = 0;
    int strands = 1;
    double length_cm = 0;
    double skeins = 0;
    int lines = 0;
};
std::vector<Line_key_line> line_key(const chart::Chart& chart, double fabric_count);

// One line of the key of knots and beads: a thread with its counts.
struct Knot_key_line {
    int symbol = 0;
    int knots = 0, beads = 0;
};
std::vector<Knot_key_line> knot_key(const chart::Chart& chart);

// Pages the key of backstitch, knots and beads takes: none for a chart without them.
int extras_key_pages(const chart::Chart& chart, const Size_pt& paper);

} // namespace pattern
