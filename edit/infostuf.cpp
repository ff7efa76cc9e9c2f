// The information menu and the gauge calculation.
#include "edit/infostuf.h"

#include "edit/undo.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "fileio/safe_write.h"

#include "grid/findrow.h"
#include "grid/viewit.h"
#include "menus/domenu.h"
#include "menus/help.h"
#include "menus/oneline.h"
#include "shell/data_files.h"
#include "shell/datadir.h"
#include "shell/flags.h"
#include "shell/gauge.h"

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

// ---- the settings file ----

bool usable_gauge(float per_inch) {
    return per_inch >= 0.01f && per_inch <= 255.99f;
}

bool usable_spacing(long long spacing) {
    return spacing >= 0 && spacing <= 255;
}

bool read_gauge_settings(const char* path) {
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) return false;
    float spi = Stitchs_per_inch_DEFAULT;
    float rpi = Rows_per_inch_DEFAULT;
    long long across = Dash_line_across_DEFAULT;
    long long up_down = Dash_line_up_down_DEFAULT;
    std::fscanf(file, "%f,%f,%lld,%lld", &spi, &rpi, &across, &up_down);
    std::fclose(file);
    if (usable_gauge(spi)) Stitchs_per_inch_DEFAULT = spi;
    if (usable_gauge(rpi)) Rows_per_inch_DEFAULT = rpi;
    if (usable_spacing(across)) Dash_line_across_DEFAULT = static_cast<int>(across);
    if (usable_spacing(up_down)) Dash_line_up_down_DEFAULT = static_cast<int>(up_down);
    return true;
}

bool write_gauge_settings(const char* path) {
    char line[512];
    const int n = std::snprintf(line, sizeof line, "%f,%f,%d,%d\n", Stitchs_per_inch, Rows_per_inch,
                                Dash_line_across, Dash_line_up_down);
    if (n <= 0 || n >= static_cast<int>(sizeof line)) return false;
    return !fileio::write_file_safely(path, std::string_view(line, static_cast<std::size_t>(n)));
}

// ---- the information menu ----

namespace {

constexpr int NO_SETTINGS_FILE = 14;     // restoring: the file cannot be opened
constexpr int SETTINGS_NOT_WRITTEN = 50; // saving: the file cannot be written

// A new size in stitches may not pass the grid's edge (message 9 for a width, 12 for a
// height) ...
bool within_grid(int n, bool width) {
    if (n > (width ? GRID_COLS : GRID_ROWS)) {
        Error_message(width ? 9 : 12, 0);
        return false;
    }
    return true;
}

// ... and may be at most twice and at least half the current size (message 11).
bool within_ratio(int n, int current) {
    if (n > 2 * current || n < current / 2) {
        Error_message(11, 0);
        return false;
    }
    return true;
}

// Items 1 and 2: a new width or height in stitches. The prompt for it has the number of
// what it sets.
void new_size(int what) {
    const bool width = what == RESIZE_WIDTH;
    const int current = width ? Image_width : Image_height;
    const int n = static_cast<int>(Get_number(what));
    if (n == 0 || !within_grid(n, width)) return;
    if (n == current) {
        Error_message(width ? 10 : 13, 0);
        return;
    }
    if (!within_ratio(n, current)) return;
    View_grid(VIEW_RESIZE, what, n);
    REDRAW = 1;
}

// Items 3 and 4: a new gauge.
void new_gauge(int prompt, float* gauge) {
    const double value = Get_number(prompt);
    if (value > 0.0) {
        *gauge = static_cast<float>(value);
        REDRAW = 1;
    }
}

// Items 5 and 6: a finished size in whole inches, reached either by resizing the chart
// to the stitches it takes at the current gauge or by the gauge that gives it.
void new_finished_size(int prompt, int what) {
    const bool width = what == RESIZE_WIDTH;
    float* gauge = width ? &Stitchs_per_inch : &Rows_per_inch;
    const int current = width ? Image_width : Image_height;
    const int inches = static_cast<int>(Get_number(prompt));
    if (inches <= 0) return;
    const int n = static_cast<int>(inches * *gauge);
    // The gauge that makes the chart as it is this many inches, to its fraction.
    const float g = static_cast<float>(current) / inches;
    switch (Info_choice(what, n, g)) {
    case 2:
        *gauge = g;
        REDRAW = 1;
        break;
    case 1:
        if (!within_grid(n, width) || !within_ratio(n, current)) return;
        View_grid(VIEW_RESIZE, what, n);
        REDRAW = 1;
        break;
    default:
        break;
    }
}

// Items 7 and 8: the spacing of the marked grid lines.
void new_spacing(int prompt, int* spacing) {
    const double value = Get_number(prompt);
    if (value != -1.0) {
        *spacing = static_cast<int>(value);
        REDRAW = 1;
    }
}

// Item 9: the current gauge and spacings become the settings file.
void save_settings() {
    if (!write_gauge_settings(settings_file_to_write().c_str()))
        Error_message(SETTINGS_NOT_WRITTEN, 0);
}

// Item 10: the settings file's values become the defaults and the current values.
void restore_settings() {
    if (!read_gauge_settings(settings_file_to_read().c_str())) {
        Error_message(NO_SETTINGS_FILE, 0);
        Stitchs_per_inch_DEFAULT = Rows_per_inch_DEFAULT = 10.0f;
        Dash_line_across_DEFAULT = Dash_line_up_down_DEFAULT = 10;
    }
    Stitchs_per_inch = Stitchs_per_inch_DEFAULT;
    Rows_per_inch = Rows_per_inch_DEFAULT;
    Dash_line_across = Dash_line_across_DEFAULT;
    Dash_line_up_down = Dash_line_up_down_DEFAULT;
    REDRAW = 1;
}

} // namespace

void Information_menu() {
    // The gauge and the grid lines are settings; a new size resizes in the picture view,
    // whose own change notes the stitches.
    Change_scope change(Change_part::settings);
    REDRAW = 0;
    const int item = Do_menu(4);
    if (item == 0) return;
    scd = scu = srd = sru = 0;
    switch (item) {
    case 1:
        new_size(RESIZE_WIDTH);
        break;
    case 2:
        new_size(RESIZE_HEIGHT);
        break;
    case 3:
        new_gauge(103, &Stitchs_per_inch);
        break;
    case 4:
        new_gauge(104, &Rows_per_inch);
        break;
    case 5:
        new_finished_size(105, RESIZE_WIDTH);
        break;
    case 6:
        new_finished_size(106, RESIZE_HEIGHT);
        break;
    case 7:
        new_spacing(107, &Dash_line_across);
        break;
    case 8:
        new_spacing(108, &Dash_line_up_down);
        break;
    case 9:
        save_settings();
        break;
    case 10:
        restore_settings();
        break;
    default:
        break;
    }
    Calculate_Gauge();
}
