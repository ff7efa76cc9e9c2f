// The whole-chart edits on the extras, each axis written once.
#include "chart/stitch_edits.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace chart {

namespace {

// Returns a reference into the stitch, so an edit reads and writes a cell index through the same
// call. This is also why the predicates in remove_cells take their stitches by non-const reference
// though they change nothing.
int& cell_of(Part_stitch& p, Axis axis) {
    return axis == Axis::columns ? p.x : p.y;
}
// Knots and line ends lie on the half-stitch lattice, where cell n spans 2n to 2n + 2. A count of
// cells is therefore doubled before it is compared with or added to these values.
int& point_of(Knot& k, Axis axis) {
    return axis == Axis::columns ? k.x : k.y;
}
int& end1(Backstitch& l, Axis axis) {
    return axis == Axis::columns ? l.x1 : l.y1;
}
int& end2(Backstitch& l, Axis axis) {
    return axis == Axis::columns ? l.x2 : l.y2;
}

bool is_point(const Backstitch& l) {
    return l.x1 == l.x2 && l.y1 == l.y2;
}

// A line with both ends on the same point has no length, and the stitches block reader refuses a
// whole block that holds one.
void drop_points(std::vector<Backstitch>& lines) {
    lines.erase(std::remove_if(lines.begin(), lines.end(), is_point), lines.end());
}

// Identical stitches left by an edit kept once.
void drop_repeats(Stitch_extras& e) {
    // std::unique removes only neighbours that are equal, so the sort must come first. The sort
    // keys take in every field of a stitch, which brings equal ones together. The caller's order
    // is lost.
    sort_extras(e);
    e.parts.erase(std::unique(e.parts.begin(), e.parts.end()), e.parts.end());
    e.lines.erase(std::unique(e.lines.begin(), e.lines.end()), e.lines.end());
    e.knots.erase(std::unique(e.knots.begin(), e.knots.end()), e.knots.end());
}

// A half-stitch coordinate scaled by new/old cells, rounded half up to the lattice.
int scaled(int v, int new_size, int old_size) {
    // The product is formed in double, so a large coordinate cannot overflow int. With 10 cells
    // becoming 5, point 1 gives floor(0.5 + 0.5) = 1 and point 2 also gives 1. old_size must not
    // be 0.
    return static_cast<int>(std::floor(static_cast<double>(v) * new_size / old_size + 0.5));
}

} // namespace

Stitch_extras insert_cells(const Stitch_extras& extras, Axis axis, int at, int count) {
    Stitch_extras e = extras;
    // For at = 3 and count = 2, edge is 6 and by is 4: a knot on 6 stays, and one on 7, the centre
    // of cell 3, moves to 11.
    const int edge = 2 * at, by = 2 * count;
    for (Part_stitch& p : e.parts)
        if (cell_of(p, axis) >= at) cell_of(p, axis) += count;
    for (Knot& k : e.knots)
        if (point_of(k, axis) > edge) point_of(k, axis) += by;
    for (Backstitch& l : e.lines) {
        int &a = end1(l, axis), &b = end2(l, axis);
        const bool a_moves = a > edge || (a == edge && b > edge);
        const bool b_moves = b > edge || (b == edge && a > edge);
        if (a_moves) a += by;
        if (b_moves) b += by;
    }
    return e;
}

Stitch_extras remove_cells(const Stitch_extras& extras, Axis axis, int at, int count) {
    Stitch_extras e = extras;
    // For at = 2 and count = 2 the band is cells 2 and 3, or points 4 to 8, and by is 4.
    const int lo = 2 * at, hi = 2 * (at + count), by = 2 * count;
    // The band must be emptied before anything moves back: cells from beyond it land on the
    // indexes it held and would otherwise be erased with it.
    std::erase_if(e.parts, [&](Part_stitch& p) {
        return cell_of(p, axis) >= at && cell_of(p, axis) < at + count;
    });
    for (Part_stitch& p : e.parts)
        if (cell_of(p, axis) >= at + count) cell_of(p, axis) -= count;
    // Both comparisons are strict, so a knot on either edge of the band survives. The two edges
    // become one grid line: with a band of 4 to 8, a knot on 8 moves to 4.
    std::erase_if(e.knots,
                  [&](Knot& k) { return point_of(k, axis) > lo && point_of(k, axis) < hi; });
    for (Knot& k : e.knots)
        if (point_of(k, axis) >= hi) point_of(k, axis) -= by;
    // A line lying within the band goes with it; one along either edge of it stays.
    std::erase_if(e.lines, [&](Backstitch& l) {
        // The ends are judged on this axis alone. With a band of 4 to 8, a line from 4 to 8 goes,
        // while one with both ends on 4, or both on 8, runs along an edge and is kept.
        const int a = end1(l, axis), b = end2(l, axis);
        const bool within = a >= lo && a <= hi && b >= lo && b <= hi;
        return within && !(a == b && (a == lo || a == hi));
    });
    // With lo 4, hi 8 and by 4, an end on 9 goes to 5, one on 6 is pulled to 4, and one on 3
    // stays. A line from 3 to 9 thus shortens to 3 to 5.
    for (Backstitch& l : e.lines)
        for (int* v : {&end1(l, axis), &end2(l, axis)})
            *v = *v >= hi ? *v - by : std::min(*v, lo);
    drop_points(e.lines);
    // Stitches on the two edges of the band now share one grid line, so a knot or line that stood
    // on both may be there twice.
    drop_repeats(e);
    return e;
}

Stitch_extras move_and_cut(const Stitch_extras& extras, int dx, int dy, int width, int height) {
    Stitch_extras e = extras;
    for (Part_stitch& p : e.parts) {
        p.x += dx;
        p.y += dy;
    }
    // Cells run to width - 1 but lattice points to 2 * width, since the right and bottom borders
    // are grid lines too. In a chart 10 wide, cell 10 is outside and point 20 is inside.
    std::erase_if(e.parts, [&](const Part_stitch& p) {
        return p.x < 0 || p.y < 0 || p.x >= width || p.y >= height;
    });
    const auto outside = [&](int x, int y) {
        return x < 0 || y < 0 || x > 2 * width || y > 2 * height;
    };
    for (Knot& k : e.knots) {
        k.x += 2 * dx;
        k.y += 2 * dy;
    }
    std::erase_if(e.knots, [&](const Knot& k) { return outside(k.x, k.y); });
    for (Backstitch& l : e.lines) {
        l.x1 += 2 * dx;
        l.x2 += 2 * dx;
        l.y1 += 2 * dy;
        l.y2 += 2 * dy;
    }
    std::erase_if(e.lines,
                  [&](const Backstitch& l) { return outside(l.x1, l.y1) || outside(l.x2, l.y2); });
    // A shift keeps different stitches different, so no repeats can arise here and the order of
    // the input is kept.
    return e;
}

Stitch_extras scale_extras(const Stitch_extras& extras, int old_width, int old_height,
                           std::span<const int> column_of, std::span<const int> row_of) {
    Stitch_extras e = extras;
    const int w = static_cast<int>(column_of.size()), h = static_cast<int>(row_of.size());
    // Where each old cell reappears, per axis.
    const auto copies = [](std::span<const int> source_of, int old_size) {
        std::vector<std::vector<int>> at(static_cast<size_t>(std::max(old_size, 0)));
        // Turns the map round, from new-to-old into old-to-new. A source_of of {0, 0, 1} with
        // old_size 2 gives at[0] = {0, 1} and at[1] = {2}. An old cell that is not shown gets an
        // empty list, and -1 is left out by the range test.
        for (int n = 0; n < static_cast<int>(source_of.size()); ++n)
            if (source_of[n] >= 0 && source_of[n] < old_size) at[source_of[n]].push_back(n);
        return at;
    };
    const auto new_columns = copies(column_of, old_width), new_rows = copies(row_of, old_height);
    e.parts.clear();
    // Reads from the untouched input, as e.parts is being refilled. A part in a cell shown in 2
    // new columns and 3 new rows is placed 6 times. The bounds test comes first because the cell
    // indexes new_rows and new_columns.
    for (const Part_stitch& p : extras.parts) {
        if (p.x < 0 || p.x >= old_width || p.y < 0 || p.y >= old_height) continue;
        for (int y : new_rows[p.y])
            for (int x : new_columns[p.x]) {
                Part_stitch moved = p;
                moved.x = x;
                moved.y = y;
                e.parts.push_back(moved);
            }
    }
    for (Knot& k : e.knots) {
        k.x = scaled(k.x, w, old_width);
        k.y = scaled(k.y, h, old_height);
    }
    for (Backstitch& l : e.lines) {
        l.x1 = scaled(l.x1, w, old_width);
        l.x2 = scaled(l.x2, w, old_width);
        l.y1 = scaled(l.y1, h, old_height);
        l.y2 = scaled(l.y2, h, old_height);
    }
    // Points that were apart can round to the same place when the chart shrinks. At half size a
    // line from (1, 0) to (2, 0) becomes (1, 0) to (1, 0), and two neighbouring knots may become
    // one.
    drop_points(e.lines);
    drop_repeats(e);
    return e;
}

Stitch_extras erase_parts_of(const Stitch_extras& extras, uint8_t symbol) {
    Stitch_extras e = extras;
    // The symbol's entries in strands and line_strands stay as they were, as lines and knots may
    // still use the symbol.
    std::erase_if(e.parts, [&](const Part_stitch& p) { return p.symbol == symbol; });
    return e;
}

Stitch_extras replace_parts_of(const Stitch_extras& extras, uint8_t from, uint8_t to) {
    Stitch_extras e = extras;
    for (Part_stitch& p : e.parts)
        if (p.symbol == from) p.symbol = to;
    // Only stitches equal in every field merge, so two halves of one cell with different corners
    // both stay. The result comes back sorted even when nothing was replaced.
    drop_repeats(e);
    return e;
}

} // namespace chart
