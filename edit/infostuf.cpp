// The information menu and the gauge calculation.
#include "edit/infostuf.h"

#include <cmath>
#include <cstdio>

#include "grid/findrow.h"
#include "shell/initiali.h"

// ---- the step sizes of a gauge ----

namespace {

// The factor that turns the quotient big / small (big > small, not a whole multiple) into
// a small whole-number ratio. The quotient is rounded to single precision first and the
// rest is done in extended precision: with 12 / 10 the rounded quotient lies slightly
// above 1.2 and the factor comes out as 5 (a double quotient would give 6). The result
// is kept as long double, since a nearly whole quotient can give an enormous factor.
long double raw_factor(float big, float small) {
    const float t = big / small;
    const long double t0 = std::trunc(std::trunc(static_cast<long double>(big)) / small);
    const long double part = static_cast<long double>(t) - t0;
    if (part <= 0.0L) return HUGE_VALL; // the quotient rounded to a whole number
    return std::ceil(1.0L / part);
}

} // namespace

void step_sizes_for_gauge(float spi, float rpi, int* V, int* H) {
    *V = 1;
    *H = 1;
    // A gauge that is not a positive number gives no shape to work from: square cells.
    if (!(spi > 0.0f) || !(rpi > 0.0f) || !std::isfinite(spi) || !std::isfinite(rpi)) return;
    if (spi == rpi) return;

    const bool wider = spi > rpi; // more stitches than rows per inch: cells taller than wide
    const float big = wider ? spi : rpi;
    const float small = wider ? rpi : spi;
    const long double quotient = static_cast<long double>(big) / small;

    int factor = 1;
    int larger = MAX_STEP_SIZE;
    if (quotient < MAX_STEP_SIZE) {
        long double wanted = 1.0L;
        if (std::fmod(big, small) != 0.0f) wanted = raw_factor(big, small);
        // Gauges close to each other ask for a huge factor. The larger step is kept
        // within MAX_STEP_SIZE by lowering the factor, which still keeps the cell's shape
        // within 1 / MAX_STEP_SIZE of the gauge's.
        const long double most = std::floor(MAX_STEP_SIZE / quotient);
        factor = static_cast<int>(wanted < most ? wanted : most);
        larger = static_cast<int>(quotient * factor);
    }
    if (wider) {
        *V = factor;
        *H = larger;
    } else {
        *H = factor;
        *V = larger;
    }
}

// ---- the gauge calculation ----

namespace {

// Half a step more when the midpoint does not fall on a stitch edge.
int centre_between(int high, int low, int step) {
    int centre = high - (high - low) / 2;
    if (centre % step != 0) centre += step / 2;
    return centre;
}

} // namespace

void Calculate_Gauge() {
    const int old_V = Vertical_step_size;
    const int old_H = Horizontal_step_size;
    step_sizes_for_gauge(Stitchs_per_inch, Rows_per_inch, &Vertical_step_size,
                         &Horizontal_step_size);

    Inches_wide = Image_width / Stitchs_per_inch;
    Inches_high = Image_height / Rows_per_inch;

    TOP = (TOP / old_H) * Horizontal_step_size;
    BOTTOM = (BOTTOM / old_H) * Horizontal_step_size;
    RIGHT = (RIGHT / old_V) * Vertical_step_size;
    LEFT = (LEFT / old_V) * Vertical_step_size;

    CENTER_Y = centre_between(TOP, BOTTOM, Horizontal_step_size);
    CENTER_X = centre_between(RIGHT, LEFT, Vertical_step_size);
}

// ---- the information menu ----

void Information_menu() {}
