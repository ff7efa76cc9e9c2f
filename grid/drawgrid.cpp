// The grid view. Four sweeps start at the view centre and walk outward, one grid line at
// a time, until a line falls off the grid area or passes the grid's edge; where each
// sweep stops gives one bound of the visible range that the symbol pass, the cursor, the
// picture view's box and the default print area use afterwards.
#include "grid/drawgrid.h"

#include <utility>

#include "grid/3dstuff.h"
#include "grid/dosymbol.h"
#include "grid/findrow.h"
#include "mouse/mousestu.h"
#include "platform/graphics.h"
#include "shell/flags.h"
#include "shell/gauge.h"
#include "shell/metrics.h"
#include "grid/stitch_marks.h"
#include "shell/view_cursor.h"

namespace {

enum class Sweep { left, right, down, up };

// True when a line at position p (world 10p) falls on a marked line: every N stitches of
// step size step, counted from the grid centre. N 0 marks none. Held wide, since a large
// N from the settings file would overflow an int.
bool is_dash_line(int p, int step, int N) {
    if (N == 0) return false;
    return (10LL * p) % (10LL * step * N) == 0;
}

// Solid or dashed, or thick and solid on the picture's border whatever the dashing.
void choose_line_style(bool dashed, bool border) {
    if (border)
        setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    else if (dashed)
        setlinestyle(DASHED_LINE, 0, NORM_WIDTH);
    else
        setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

// One step of a sweep at position p (a vertical line for left and right, a horizontal
// one for down and up). Returns false when the sweep ends here, after setting its bound.
bool sweep_step(Sweep sweep, int p) {
    const int V = Vertical_step_size;
    const int H = Horizontal_step_size;

    // The grid's edge: the line on each edge of the 640 x 480 grid is still drawn.
    switch (sweep) {
    case Sweep::left:
        if (p <= -321 * V) {
            min_x_position = -320 * V;
            return false;
        }
        break;
    case Sweep::right:
        if (p > 320 * V) {
            max_x_position = 319 * V;
            return false;
        }
        break;
    case Sweep::down:
        if (p <= -241 * H) {
            min_y_position = -239 * H;
            return false;
        }
        break;
    case Sweep::up:
        if (p >= 241 * H) {
            max_y_position = 240 * H;
            return false;
        }
        break;
    }

    const bool vertical = sweep == Sweep::left || sweep == Sweep::right;
    float sxa, sya, sxb, syb;
    if (vertical) {
        calc_3d(10.0 * p, 2400.0 * H, &sxa, &sya);
        calc_3d(10.0 * p, -2400.0 * H, &sxb, &syb);
        sxb = sxa;
    } else {
        calc_3d(3200.0 * V, 10.0 * p, &sxa, &sya);
        calc_3d(-3200.0 * V, 10.0 * p, &sxb, &syb);
        syb = sya;
    }

    int DONT_DRAW = 0;
    clip_2D(&DONT_DRAW, &sxa, &sya, &sxb, &syb);
    if (DONT_DRAW) {
        // Off the grid area: the bound lies one or two stitches back, as the symbol
        // pass and the cursor code expect it.
        switch (sweep) {
        case Sweep::left:
            min_x_position = (V % 2 == 0 || V == 1) ? p : p + V;
            break;
        case Sweep::right:
            max_x_position = p - 2 * V;
            break;
        case Sweep::down:
            min_y_position = (H == 1) ? p + 3 * H : p + 2 * H;
            break;
        case Sweep::up:
            max_y_position = (H % 2 == 0) ? p - H : p;
            break;
        }
        return false;
    }

    if (vertical)
        choose_line_style(is_dash_line(p, V, Dash_line_across), p == LEFT || p == RIGHT + V);
    else
        choose_line_style(is_dash_line(p, H, Dash_line_up_down), p == TOP || p == BOTTOM - H);
    line(static_cast<int>(sxa), static_cast<int>(sya), static_cast<int>(sxb),
         static_cast<int>(syb));
    return true;
}

// One sweep from p0 in steps of step, at most max_steps lines; when the count runs out
// the bound is left as it was.
void run_sweep(Sweep sweep, int p0, int step, int max_steps) {
    int p = p0;
    for (int n = 0; n < max_steps; ++n) {
        if (!sweep_step(sweep, p)) return;
        p += step;
    }
}

} // namespace

void Draw_grid() {
    ++active_page;
    if (active_page > MAX_ACTIVE_PAGE) active_page = 0;
    setactivepage(active_page);
    clearviewport();
    setcolor(15);

    const int V = Vertical_step_size;
    const int H = Horizontal_step_size;
    const int p0 = static_cast<int>(center_x);
    const int q0 = static_cast<int>(center_y);
    run_sweep(Sweep::left, p0, -V, 320 * V);
    run_sweep(Sweep::right, p0, V, 320 * V);
    run_sweep(Sweep::down, q0, -H, 240 * H);
    run_sweep(Sweep::up, q0, H, 240 * H);

    setvisualpage(active_page);
    if (DOSYMBOLS) Do_symbols();
    Do_stitch_marks();
    set_mouse(CURSOR_SHOW);
}

void clip_2D(int* DONT_DRAW, float* sxa, float* sya, float* sxb, float* syb) {
    const float x_max = static_cast<float>(X_MAX);
    const float y_max = static_cast<float>(Y_MAX);
    *DONT_DRAW = 0;
    if (*sxa > *sxb) {
        std::swap(*sxa, *sxb);
        std::swap(*sya, *syb);
    }
    if ((*sxa < 0 && *sxb < 0) || (*sxa > x_max && *sxb > x_max) || (*sya < 0 && *syb < 0) ||
        (*sya > y_max && *syb > y_max)) {
        *DONT_DRAW = 1;
        return;
    }
    if (*sxa < 0) *sxa = 0;
    if (*sxb < 0) *sxb = 0;
    if (*sxa > x_max) *sxa = x_max;
    if (*sxb > x_max) *sxb = x_max;
    if (*sya > *syb) {
        std::swap(*sxa, *sxb);
        std::swap(*sya, *syb);
    }
    if (*sya < 0) *sya = 0;
    if (*syb < 0) *syb = 0;
    if (*sya > y_max) *sya = y_max;
    if (*syb > y_max) *syb = y_max;
}
