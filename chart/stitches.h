// The stitches of a chart that are not full crosses: part stitches in a cell, backstitch
// lines, French knots and beads, each in the thread of a symbol of the key; beside them
// the strands each thread is stitched with and the pattern's notes. Positions of lines and
// knots are in half stitches: (0, 0) is the chart's top left corner, (2x + 1, 2y + 1) the
// centre of cell (x, y), (2 * width, 2 * height) the bottom right corner.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace chart {

constexpr int SYMBOL_LIMIT = 253; // as chart::SYMBOLS, repeated to keep this header alone

enum class Part_kind : uint8_t {
    half,          // one diagonal across the cell
    quarter,       // one leg from a corner to the centre
    three_quarter, // a quarter from the corner and the half across the other diagonal
    petite,        // a small full cross in the quarter of the cell at the corner
};

enum class Corner : uint8_t { top_left, top_right, bottom_right, bottom_left };

// A part stitch in cell (x, y). A half stitch names the corner its diagonal starts from at
// the left: bottom_left for "/", top_left for "\"; the others name their corner.
struct Part_stitch {
    int x = 0, y = 0;
    Part_kind kind = Part_kind::half;
    Corner corner = Corner::bottom_left;
    uint8_t symbol = 1; // 1..253
    friend bool operator==(const Part_stitch&, const Part_stitch&) = default;
};

// A straight line of backstitch (or a straight stitch of any length) between two points
// of the half-stitch lattice. strands 0 means the thread's own backstitch strands.
struct Backstitch {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    uint8_t symbol = 1;
    uint8_t strands = 0;
    friend bool operator==(const Backstitch&, const Backstitch&) = default;
};

enum class Knot_kind : uint8_t { french_knot, bead };

// A knot or a bead at a point of the half-stitch lattice.
struct Knot {
    int x = 0, y = 0;
    Knot_kind kind = Knot_kind::french_knot;
    uint8_t symbol = 1;
    friend bool operator==(const Knot&, const Knot&) = default;
};

// What a pattern says about itself besides its title (a pattern setting).
struct Notes {
    std::string author, copyright, instructions;
    friend bool operator==(const Notes&, const Notes&) = default;
};

struct Stitch_extras {
    std::vector<Part_stitch> parts;
    std::vector<Backstitch> lines;
    std::vector<Knot> knots;
    // Per symbol (1..253): strands for cross stitch and for backstitch, 0 when not stated.
    std::array<uint8_t, SYMBOL_LIMIT + 1> strands{};
    std::array<uint8_t, SYMBOL_LIMIT + 1> line_strands{};
    Notes notes;

    bool empty() const;
    friend bool operator==(const Stitch_extras&, const Stitch_extras&) = default;
};

// The cell area a part stitch counts for in thread amounts: 1/2, 1/4, 3/4, 1/4.
double part_area(Part_kind kind);
// A line's length in stitches (half-stitch units halved).
double line_length(const Backstitch& line);
// The strands a line is stitched with: its own, else its thread's, else 1.
int strands_of(const Stitch_extras& extras, const Backstitch& line);

// What each symbol's thread is used for besides full stitches, for thread lists and keys.
struct Thread_use {
    double part_stitches = 0; // in stitches: a half counts 1/2
    int part_count = 0;       // part stitches as placed
    double line_stitches = 0; // backstitch length in stitches
    int line_count = 0;
    int knots = 0;
    int beads = 0;
    bool used() const { return part_count || line_count || knots || beads; }
};
std::array<Thread_use, SYMBOL_LIMIT + 1> thread_use(const Stitch_extras& extras);

// Sorted into a fixed order (row, column, kind, ...), so that equal sets compare equal and
// a file written twice is the same.
void sort_extras(Stitch_extras& extras);

} // namespace chart
