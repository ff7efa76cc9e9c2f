// Placing part stitches, backstitch, knots and beads with the keyboard, each as one change
// of the chart's settings (they live beside the grid, in the chart's own coordinates).
#include "edit/stitch_keys.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/stitches.h"
#include "edit/undo.h"
#include "files/chart_adapter.h"
#include "files/loadsymb.h"
#include "grid/findrow.h"
#include "menus/domenu.h"
#include "platform/event_codes.h"
#include "shell/flags.h"
#include "shell/input.h"
#include "shell/view_cursor.h"

bool backstitch_mode = false;
int lattice_dx = 0, lattice_dy = 0;
bool line_started = false;
int line_start_x = 0, line_start_y = 0;

namespace {

// The box menu of the parts of a stitch (data/partst.mnu).
constexpr int PART_MENU = 23;

struct Cell {
    int x, y;
    bool on_chart;
};

// The cursor's stitch in the chart's coordinates.
Cell cursor_cell() {
    const Grid_extent e = Snapshot_extent();
    const int x = col_of(static_cast<int>(cursor_x)) - e.first_i;
    const int y = row_of(static_cast<int>(cursor_y)) - e.first_j;
    return {x, y, x >= 0 && y >= 0 && x <= e.last_i - e.first_i && y <= e.last_j - e.first_j};
}

bool usable_symbol() {
    return current_symbol >= 1 && current_symbol <= chart::SYMBOL_LIMIT;
}

// One change of the settings around what `edit` does to the extras.
template <class Edit> void as_one_change(Edit edit) {
    Begin_change(Change_part::settings);
    edit(stitch_extras);
    chart::sort_extras(stitch_extras);
    End_change();
    REDRAW = 1;
}

// The menu's rows: the two halves, then for each corner (top left, top right, bottom
// right, bottom left) a quarter, a three-quarter and a petite; the last row takes the
// stitch's part stitches away.
void part_stitch_menu() {
    const Cell c = cursor_cell();
    if (!c.on_chart || !usable_symbol()) return;
    const int row = Do_menu(PART_MENU);
    WHERE_CURSOR = ON_GRID;
    REDRAW = 1;
    if (row < 1 || row > 15) return;
    if (row == 15) {
        as_one_change([&](chart::Stitch_extras& e) {
            std::erase_if(e.parts,
                          [&](const chart::Part_stitch& p) { return p.x == c.x && p.y == c.y; });
        });
        return;
    }
    chart::Part_stitch p{c.x, c.y, chart::Part_kind::half, chart::Corner::bottom_left,
                         current_symbol};
    if (row == 2) p.corner = chart::Corner::top_left;
    if (row >= 3) {
        const int corner = (row - 3) / 3, kind = (row - 3) % 3;
        p.corner = static_cast<chart::Corner>(corner);
        p.kind = kind == 0   ? chart::Part_kind::quarter
                 : kind == 1 ? chart::Part_kind::three_quarter
                             : chart::Part_kind::petite;
    }
    as_one_change([&](chart::Stitch_extras& e) {
        if (std::find(e.parts.begin(), e.parts.end(), p) == e.parts.end()) e.parts.push_back(p);
    });
}

// A knot or a bead at the lattice point (the stitch's centre outside the backstitch mode);
// one of the same kind and thread already there is taken away instead.
void knot_at_cursor(chart::Knot_kind kind) {
    const Cell c = cursor_cell();
    if (!c.on_chart || !usable_symbol()) return;
    int x = 2 * c.x + 1, y = 2 * c.y + 1;
    if (backstitch_mode) Lattice_point(&x, &y);
    const chart::Knot k{x, y, kind, current_symbol};
    as_one_change([&](chart::Stitch_extras& e) {
        const auto at = std::find(e.knots.begin(), e.knots.end(), k);
        if (at != e.knots.end())
            e.knots.erase(at);
        else
            e.knots.push_back(k);
    });
}

// Squared distance from (px, py) to the segment, in half stitches.
double distance_to(const chart::Backstitch& l, double px, double py) {
    const double dx = l.x2 - l.x1, dy = l.y2 - l.y1;
    const double t =
        std::clamp(((px - l.x1) * dx + (py - l.y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    const double qx = l.x1 + t * dx - px, qy = l.y1 + t * dy - py;
    return qx * qx + qy * qy;
}

void end_or_start_line() {
    const Cell c = cursor_cell();
    if (!c.on_chart || !usable_symbol()) return;
    int x = 0, y = 0;
    Lattice_point(&x, &y);
    REDRAW = 1;
    if (!line_started) {
        line_started = true;
        line_start_x = x, line_start_y = y;
        return;
    }
    line_started = false;
    if (x == line_start_x && y == line_start_y) return;
    const chart::Backstitch l{line_start_x, line_start_y, x, y, current_symbol, 0};
    as_one_change([&](chart::Stitch_extras& e) {
        if (std::find(e.lines.begin(), e.lines.end(), l) == e.lines.end()) e.lines.push_back(l);
    });
}

void remove_nearest_line() {
    if (stitch_extras.lines.empty()) return;
    int x = 0, y = 0;
    Lattice_point(&x, &y);
    size_t nearest = 0;
    double best = std::numeric_limits<double>::max();
    for (size_t n = 0; n < stitch_extras.lines.size(); ++n) {
        const double d = distance_to(stitch_extras.lines[n], x, y);
        if (d < best) best = d, nearest = n;
    }
    as_one_change([&](chart::Stitch_extras& e) {
        e.lines.erase(e.lines.begin() + static_cast<long>(nearest));
    });
}

// Half a stitch along one axis: within the stitch, or on to the next one by the cursor's
// own step (which pans the view as it does); past the chart's last line, its far edge.
void half_step(int* offset, int toward, int key) {
    const float before_x = cursor_x, before_y = cursor_y;
    if (toward > 0) {
        if (*offset == 0) {
            *offset = 1;
        } else if (*offset == 1) {
            Cursor_on_grid(key);
            if (cursor_x == before_x && cursor_y == before_y)
                *offset = 2;
            else
                *offset = 0;
        }
    } else {
        if (*offset == 2) {
            *offset = 1;
        } else if (*offset == 1) {
            *offset = 0;
        } else {
            Cursor_on_grid(key);
            if (cursor_x != before_x || cursor_y != before_y) *offset = 1;
        }
    }
    REDRAW = 1;
}

bool backstitch_key(int key_input) {
    switch (key_input) {
    case KEY_RIGHT:
        half_step(&lattice_dx, +1, KEY_RIGHT);
        return true;
    case KEY_LEFT:
        half_step(&lattice_dx, -1, KEY_LEFT);
        return true;
    case KEY_DOWN:
        half_step(&lattice_dy, +1, KEY_DOWN);
        return true;
    case KEY_UP:
        half_step(&lattice_dy, -1, KEY_UP);
        return true;
    case KEY_ENTER:
        end_or_start_line();
        return true;
    case KEY_DEL:
        remove_nearest_line();
        return true;
    case KEY_ESC:
        backstitch_mode = false;
        line_started = false;
        REDRAW = 1;
        return true;
    default:
        return false;
    }
}

} // namespace

void Lattice_point(int* x, int* y) {
    const Cell c = cursor_cell();
    *x = 2 * c.x + lattice_dx;
    *y = 2 * c.y + lattice_dy;
}

bool Stitch_key(int key_input) {
    if (WHERE_CURSOR != ON_GRID) return false;
    switch (key_input) {
    case 'b':
    case 'B':
        backstitch_mode = !backstitch_mode;
        lattice_dx = lattice_dy = 0;
        line_started = false;
        REDRAW = 1;
        return true;
    case 'p':
    case 'P':
        part_stitch_menu();
        return true;
    case 'k':
    case 'K':
        knot_at_cursor(chart::Knot_kind::french_knot);
        return true;
    case 'o':
    case 'O':
        knot_at_cursor(chart::Knot_kind::bead);
        return true;
    default:
        return backstitch_mode && backstitch_key(key_input);
    }
}
