// Part stitches, backstitch, knots and beads on the chart pages, and their key.
#include "pattern/extras.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "pattern/layout.h"

namespace pattern {

namespace {

using chart::Corner;
using chart::Part_kind;

void set_rgb(cairo_t* cr, chart::Rgb c) {
    cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

struct Point {
    double x, y;
};

// A point of the unit cell turned so that the top left corner becomes `corner`.
Point turned(Point p, Corner corner) {
    switch (corner) {
    case Corner::top_left:
        return p;
    case Corner::top_right:
        return {1 - p.x, p.y};
    case Corner::bottom_right:
        return {1 - p.x, 1 - p.y};
    case Corner::bottom_left:
        return {p.x, 1 - p.y};
    }
    return p;
}

// The part of a unit cell a part stitch fills, where its symbol stands and its size.
struct Part_shape {
    std::vector<Point> outline;
    Point symbol;
    double symbol_size; // of the cell's smaller side
};

Part_shape shape_of(const chart::Part_stitch& p) {
    switch (p.kind) {
    case Part_kind::half: {
        // A band along the diagonal, drawn for "\" and turned for "/".
        const Corner c = p.corner == Corner::top_left ? Corner::top_left : Corner::top_right;
        std::vector<Point> band = {{0, 0}, {0.3, 0}, {1, 0.7}, {1, 1}, {0.7, 1}, {0, 0.3}};
        for (Point& q : band)
            q = turned(q, c);
        return {band, {0.5, 0.5}, 0.45};
    }
    case Part_kind::three_quarter: {
        std::vector<Point> triangle = {{0, 0}, {1, 0}, {0, 1}};
        for (Point& q : triangle)
            q = turned(q, p.corner);
        return {triangle, turned({0.34, 0.34}, p.corner), 0.45};
    }
    case Part_kind::quarter:
    case Part_kind::petite: {
        std::vector<Point> square = {{0, 0}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}};
        for (Point& q : square)
            q = turned(q, p.corner);
        return {square, turned({0.25, 0.25}, p.corner), 0.36};
    }
    }
    return {};
}

bool in_tile(const Tile& t, int x, int y) {
    return x >= t.x0 && x < t.x1 && y >= t.y0 && y < t.y1;
}

// The tile's grid as a clip, so that what crosses its edge is drawn on this page up to the
// edge and on the next from it.
// Fills the current path and draws its outline in black, of the given width.
void fill_with_black_rim(cairo_t* cr, double width) {
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void clip_to(cairo_t* cr, const Tile& t, double left, double top, Size_pt cell) {
    cairo_rectangle(cr, left, top, (t.x1 - t.x0) * cell.width, (t.y1 - t.y0) * cell.height);
    cairo_clip(cr);
}

// The backstitch threads in index order: the n-th gets the n-th dash pattern.
std::array<int, chart::SYMBOLS + 1> line_ranks(const chart::Chart& c) {
    std::array<bool, chart::SYMBOLS + 1> used{};
    for (const chart::Backstitch& l : c.extras.lines)
        used[l.symbol] = true;
    std::array<int, chart::SYMBOLS + 1> rank{};
    int n = 0;
    for (int k = 1; k <= chart::SYMBOLS; ++k)
        if (used[k]) rank[k] = n++;
    return rank;
}

// One skein of stranded cotton: 8 m of six strands; a tenth more for the thread's ends.
constexpr double SKEIN_MM = 8000.0;
constexpr int SKEIN_STRANDS = 6;
constexpr double ENDS_ALLOWANCE = 1.10;

} // namespace

void draw_part_stitches(const Extras_page& page, const Tile& t, double left, double top) {
    cairo_t* cr = page.cr;
    const chart::Chart& c = *page.chart;
    const double cw = page.cell.width, ch = page.cell.height;
    for (const chart::Part_stitch& p : c.extras.parts) {
        if (!in_tile(t, p.x, p.y)) continue;
        const double x0 = left + (p.x - t.x0) * cw, y0 = top + (p.y - t.y0) * ch;
        const Part_shape s = shape_of(p);
        const chart::Rgb rgb = chart::symbol_rgb(c, p.symbol);
        for (size_t i = 0; i < s.outline.size(); ++i) {
            const Point q = s.outline[i];
            (i ? cairo_line_to : cairo_move_to)(cr, x0 + q.x * cw, y0 + q.y * ch);
        }
        cairo_close_path(cr);
        // The symbols style shows the part's shape in a light grey under a black symbol.
        if (page.symbols_only)
            cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        else
            set_rgb(cr, rgb);
        cairo_fill(cr);
        page.glyph(p.symbol, x0 + s.symbol.x * cw, y0 + s.symbol.y * ch,
                   s.symbol_size * std::min(cw, ch), !page.symbols_only && white_on(rgb));
    }
}

int backstitch_rank(const chart::Chart& c, int k) {
    return line_ranks(c)[k];
}

double backstitch_width_pt(int strands) {
    return 0.5 + 0.6 * std::clamp(strands, 1, 12);
}

std::vector<double> backstitch_dashes(int n) {
    static const std::vector<double> patterns[] = {
        {}, {4, 2}, {1, 1.5}, {5, 1.5, 1, 1.5}, {2.5, 2.5}, {6, 2, 1, 2, 1, 2}, {1, 3}};
    if (n <= 0) return {};
    // Beyond the patterns, the dashed ones again at a wider spacing.
    const int dashed = static_cast<int>(std::size(patterns)) - 1;
    std::vector<double> d = patterns[1 + (n - 1) % dashed];
    for (double& v : d)
        v *= 1 + (n - 1) / dashed;
    return d;
}

void draw_backstitch(const Extras_page& page, const Tile& t, double left, double top) {
    const chart::Chart& c = *page.chart;
    if (c.extras.lines.empty()) return;
    cairo_t* cr = page.cr;
    const double cw = page.cell.width, ch = page.cell.height;
    const auto ranks = line_ranks(c);
    cairo_save(cr);
    clip_to(cr, t, left, top, page.cell);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const chart::Backstitch& l : c.extras.lines) {
        const double x1 = left + (l.x1 / 2.0 - t.x0) * cw, y1 = top + (l.y1 / 2.0 - t.y0) * ch;
        const double x2 = left + (l.x2 / 2.0 - t.x0) * cw, y2 = top + (l.y2 / 2.0 - t.y0) * ch;
        // Lines wholly beside the tile are not drawn at all.
        const double w = (t.x1 - t.x0) * cw, h = (t.y1 - t.y0) * ch;
        if (std::max(x1, x2) < left || std::min(x1, x2) > left + w || std::max(y1, y2) < top ||
            std::min(y1, y2) > top + h)
            continue;
        cairo_set_line_width(cr, backstitch_width_pt(chart::strands_of(c.extras, l)));
        if (page.symbols_only) {
            cairo_set_source_rgb(cr, 0, 0, 0);
            const std::vector<double> dashes = backstitch_dashes(ranks[l.symbol]);
            cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
        } else {
            set_rgb(cr, chart::symbol_rgb(c, l.symbol));
        }
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void draw_knots(const Extras_page& page, const Tile& t, double left, double top) {
    const chart::Chart& c = *page.chart;
    if (c.extras.knots.empty()) return;
    cairo_t* cr = page.cr;
    const double cw = page.cell.width, ch = page.cell.height;
    const double r = 0.3 * std::min(cw, ch);
    cairo_save(cr);
    clip_to(cr, t, left, top, page.cell);
    for (const chart::Knot& k : c.extras.knots) {
        const double x = left + (k.x / 2.0 - t.x0) * cw, y = top + (k.y / 2.0 - t.y0) * ch;
        if (x < left - r || y < top - r || x > left + (t.x1 - t.x0) * cw + r ||
            y > top + (t.y1 - t.y0) * ch + r)
            continue;
        const chart::Rgb rgb = chart::symbol_rgb(c, k.symbol);
        cairo_new_sub_path(cr);
        if (k.kind == chart::Knot_kind::bead) {
            // A bead: a ring with its hole, in its colour (white in the symbols style).
            cairo_arc(cr, x, y, r * 1.15, 0, 2 * M_PI);
            page.symbols_only ? cairo_set_source_rgb(cr, 1, 1, 1) : set_rgb(cr, rgb);
            fill_with_black_rim(cr, 0.5);
            cairo_arc(cr, x, y, r * 0.35, 0, 2 * M_PI);
            cairo_set_source_rgb(cr, 1, 1, 1);
            fill_with_black_rim(cr, 0.3);
        } else {
            // A knot: a dot, in its colour with a black rim (all black in the symbols style).
            cairo_arc(cr, x, y, r * 0.8, 0, 2 * M_PI);
            page.symbols_only ? cairo_set_source_rgb(cr, 0, 0, 0) : set_rgb(cr, rgb);
            fill_with_black_rim(cr, 0.5);
        }
    }
    cairo_restore(cr);
}

double backstitch_skeins(double length_stitches, double fabric_count, int strands) {
    // Along the front and back again underneath, with the ends run in.
    const double strand_mm = length_stitches * (25.4 / fabric_count) * 2 * ENDS_ALLOWANCE * strands;
    return strand_mm / (SKEIN_MM * SKEIN_STRANDS);
}

std::vector<Line_key_line> line_key(const chart::Chart& c, double fabric_count) {
    std::map<std::pair<int, int>, Line_key_line> by_thread;
    for (const chart::Backstitch& l : c.extras.lines) {
        const int strands = chart::strands_of(c.extras, l);
        Line_key_line& k = by_thread[{l.symbol, strands}];
        k.symbol = l.symbol;
        k.strands = strands;
        k.length_cm += chart::line_length(l) * 2.54 / fabric_count;
        k.skeins += backstitch_skeins(chart::line_length(l), fabric_count, strands);
        ++k.lines;
    }
    std::vector<Line_key_line> out;
    for (const auto& [thread, line] : by_thread)
        out.push_back(line);
    return out;
}

std::vector<Knot_key_line> knot_key(const chart::Chart& c) {
    std::map<int, Knot_key_line> by_thread;
    for (const chart::Knot& k : c.extras.knots) {
        Knot_key_line& line = by_thread[k.symbol];
        line.symbol = k.symbol;
        ++(k.kind == chart::Knot_kind::bead ? line.beads : line.knots);
    }
    std::vector<Knot_key_line> out;
    for (const auto& [symbol, line] : by_thread)
        out.push_back(line);
    return out;
}

int extras_key_pages(const chart::Chart& c, const Size_pt& paper) {
    const size_t lines = line_key(c, 14).size(), knots = knot_key(c).size();
    if (lines == 0 && knots == 0) return 0;
    // Each section has its heading line and its column heads.
    const int needed = static_cast<int>(lines + knots) + (lines ? 2 : 0) + (knots ? 2 : 0);
    const int per_page = key_lines_per_page(paper);
    return (needed + per_page - 1) / per_page;
}

} // namespace pattern
