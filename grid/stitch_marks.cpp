// The stitches beyond the full crosses in the grid view, placed by the same projection as
// the grid lines: a point of the half-stitch lattice at (hx, hy) from the chart's top left
// corner lies hx / 2 stitches right and hy / 2 rows down of it.
#include "grid/stitch_marks.h"

#include "chart/stitches.h"
#include "edit/stitch_keys.h"
#include "files/chart_adapter.h"
#include "files/loadsymb.h"
#include "grid/3dstuff.h"
#include "grid/findrow.h"
#include "platform/graphics.h"
#include "shell/flags.h"
#include "shell/metrics.h"

namespace {

struct Screen_point {
    int x, y;
};

// The screen point of a lattice point, from the chart's first column and row in the grid.
Screen_point at(const Grid_extent& e, double hx, double hy) {
    const double x = x_of_col(e.first_i) + hx * Vertical_step_size / 2.0;
    const double y = y_of_row(e.first_j) - hy * Horizontal_step_size / 2.0;
    float sx, sy;
    calc_3d(10.0 * x, 10.0 * y, &sx, &sy);
    return {static_cast<int>(sx), static_cast<int>(sy)};
}

int color_of(int symbol) {
    return BLACK_AND_WHITE ? 15 : symbol_table[symbol].symbol_color;
}

// Far beyond the screen a point is left out rather than drawn to: the line routine clips,
// but the coordinates must stay ints.
bool near_screen(Screen_point p) {
    return p.x > -4 * X_MAX && p.x < 5 * X_MAX && p.y > -4 * Y_MAX && p.y < 5 * Y_MAX;
}

void segment(Screen_point a, Screen_point b) {
    if (near_screen(a) && near_screen(b)) line(a.x, a.y, b.x, b.y);
}

// A part stitch as its legs: a half the diagonal, a quarter the leg from its corner to the
// centre, a three-quarter both, a petite a small cross in its quarter.
void part_stitch(const Grid_extent& e, const chart::Part_stitch& p) {
    using chart::Corner;
    // The cell's corners and centre in half stitches.
    const double x0 = 2 * p.x, y0 = 2 * p.y;
    const auto corner_point = [&](Corner c) {
        const bool right = c == Corner::top_right || c == Corner::bottom_right;
        const bool bottom = c == Corner::bottom_left || c == Corner::bottom_right;
        return at(e, x0 + (right ? 2 : 0), y0 + (bottom ? 2 : 0));
    };
    const auto opposite = [](Corner c) {
        return static_cast<Corner>((static_cast<int>(c) + 2) % 4);
    };
    const auto next = [](Corner c) { return static_cast<Corner>((static_cast<int>(c) + 1) % 4); };
    const Screen_point centre = at(e, x0 + 1, y0 + 1);
    setcolor(color_of(p.symbol));
    switch (p.kind) {
    case chart::Part_kind::half:
        segment(corner_point(p.corner), corner_point(opposite(p.corner)));
        break;
    case chart::Part_kind::quarter:
        segment(corner_point(p.corner), centre);
        break;
    case chart::Part_kind::three_quarter:
        segment(corner_point(p.corner), centre);
        segment(corner_point(next(p.corner)), corner_point(opposite(next(p.corner))));
        break;
    case chart::Part_kind::petite: {
        const Screen_point c = corner_point(p.corner);
        const Screen_point n = corner_point(next(p.corner));
        const Screen_point q = corner_point(opposite(next(p.corner)));
        // The quarter square between the corner and the centre, crossed.
        const auto mid = [](Screen_point a, Screen_point b) {
            return Screen_point{(a.x + b.x) / 2, (a.y + b.y) / 2};
        };
        segment(c, centre);
        segment(mid(c, n), mid(c, q));
        break;
    }
    }
}

// The backstitch mode's lattice point, as a small cross in white, and the start of a line
// begun there, as a small square.
void lattice_marks(const Grid_extent& e) {
    int x = 0, y = 0;
    Lattice_point(&x, &y);
    const Screen_point p = at(e, x, y);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setcolor(15);
    if (near_screen(p)) {
        line(p.x - 3, p.y, p.x + 3, p.y);
        line(p.x, p.y - 3, p.x, p.y + 3);
    }
    if (!line_started) return;
    const Screen_point s = at(e, line_start_x, line_start_y);
    if (!near_screen(s)) return;
    line(s.x - 2, s.y - 2, s.x + 2, s.y - 2);
    line(s.x + 2, s.y - 2, s.x + 2, s.y + 2);
    line(s.x + 2, s.y + 2, s.x - 2, s.y + 2);
    line(s.x - 2, s.y + 2, s.x - 2, s.y - 2);
}

} // namespace

void Do_stitch_marks() {
    const chart::Stitch_extras& x = stitch_extras;
    const Grid_extent e = Snapshot_extent();
    if (backstitch_mode) lattice_marks(e);
    if (x.parts.empty() && x.lines.empty() && x.knots.empty()) return;
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    for (const chart::Part_stitch& p : x.parts)
        part_stitch(e, p);
    for (const chart::Backstitch& l : x.lines) {
        setcolor(color_of(l.symbol));
        setlinestyle(SOLID_LINE, 0, chart::strands_of(x, l) >= 2 ? THICK_WIDTH : NORM_WIDTH);
        segment(at(e, l.x1, l.y1), at(e, l.x2, l.y2));
    }
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    for (const chart::Knot& k : x.knots) {
        const Screen_point p = at(e, k.x, k.y);
        if (!near_screen(p)) continue;
        const int c = color_of(k.symbol);
        if (k.kind == chart::Knot_kind::bead) {
            // A bead: a small ring.
            setcolor(c);
            line(p.x - 2, p.y - 2, p.x + 2, p.y - 2);
            line(p.x + 2, p.y - 2, p.x + 2, p.y + 2);
            line(p.x + 2, p.y + 2, p.x - 2, p.y + 2);
            line(p.x - 2, p.y + 2, p.x - 2, p.y - 2);
        } else {
            // A knot: a small dot.
            setfillstyle(SOLID_FILL, c);
            bar(p.x - 1, p.y - 1, p.x + 1, p.y + 1);
        }
    }
}
