// The stitches that are not full crosses: what they count for and their fixed order.
#include "chart/stitches.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace chart {

// Stated strands or a note alone make the extras count as not empty, even with no stitch placed.
bool Stitch_extras::empty() const {
    const auto zero = [](uint8_t v) { return v == 0; };
    return parts.empty() && lines.empty() && knots.empty() &&
           std::all_of(strands.begin(), strands.end(), zero) &&
           std::all_of(line_strands.begin(), line_strands.end(), zero) && notes == Notes{};
}

// There is no default case, so a compiler can warn when a kind is added without an area. The last
// return serves values outside the enum.
double part_area(Part_kind kind) {
    switch (kind) {
    case Part_kind::half:
        return 0.5;
    case Part_kind::three_quarter:
        return 0.75;
    case Part_kind::quarter:
    case Part_kind::petite:
        return 0.25;
    }
    return 0;
}

double line_length(const Backstitch& line) {
    // A diagonal across one cell runs 2 units each way, so it counts hypot(2, 2) / 2, about 1.41
    // stitches.
    return std::hypot(line.x2 - line.x1, line.y2 - line.y1) / 2.0;
}

int strands_of(const Stitch_extras& extras, const Backstitch& line) {
    // 0 means not stated at both levels, so each test falls through to the next source and the
    // result is at least 1.
    if (line.strands) return line.strands;
    if (extras.line_strands[line.symbol]) return extras.line_strands[line.symbol];
    return 1;
}

std::array<Thread_use, SYMBOL_LIMIT + 1> thread_use(const Stitch_extras& extras) {
    // The symbol is the index, so it must not exceed SYMBOL_LIMIT; slot 0 is there only so that
    // symbols need no offset. Two halves in one symbol give part_stitches 1.0 and part_count 2.
    std::array<Thread_use, SYMBOL_LIMIT + 1> use{};
    for (const Part_stitch& p : extras.parts) {
        use[p.symbol].part_stitches += part_area(p.kind);
        ++use[p.symbol].part_count;
    }
    for (const Backstitch& l : extras.lines) {
        use[l.symbol].line_stitches += line_length(l);
        ++use[l.symbol].line_count;
    }
    for (const Knot& k : extras.knots)
        ++(k.kind == Knot_kind::bead ? use[k.symbol].beads : use[k.symbol].knots);
    return use;
}

void sort_extras(Stitch_extras& e) {
    // Each key lists every field of its type, so stitches that tie are identical and the unstable
    // std::sort still gives one result. A field added to a type must be added here too, or
    // drop_repeats may miss equal stitches.
    std::sort(e.parts.begin(), e.parts.end(), [](const Part_stitch& a, const Part_stitch& b) {
        return std::tie(a.y, a.x, a.kind, a.corner, a.symbol) <
               std::tie(b.y, b.x, b.kind, b.corner, b.symbol);
    });
    std::sort(e.lines.begin(), e.lines.end(), [](const Backstitch& a, const Backstitch& b) {
        // Direction counts: the same line given from its other end is a different line, both here
        // and for operator==.
        return std::tie(a.y1, a.x1, a.y2, a.x2, a.symbol, a.strands) <
               std::tie(b.y1, b.x1, b.y2, b.x2, b.symbol, b.strands);
    });
    std::sort(e.knots.begin(), e.knots.end(), [](const Knot& a, const Knot& b) {
        return std::tie(a.y, a.x, a.kind, a.symbol) < std::tie(b.y, b.x, b.kind, b.symbol);
    });
}

} // namespace chart
