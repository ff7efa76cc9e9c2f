// The screen as start-up leaves it for the grid view, without the rest of start-up: EGA
// graphics (640 x 350, two pages), the text and screen measurements, the grid-area
// viewport and the projection reset. For the grid view tests and the benchmark.
#pragma once

#include "grid/3dstuff.h"
#include "platform/graphics.h"
#include "platform/testing.h"
#include "shell/flags.h"
#include "shell/initiali.h"
#include "shell/metrics.h"

namespace grid_test {

inline void start_grid_screen() {
    platform_testing::start_graphics("vga");
    Measure_text_and_screen();
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    MONOCHROME = 0;
    MAX_ACTIVE_PAGE = 1;
    active_page = 0;
    for (int page = 0; page <= 1; ++page) {
        setactivepage(page);
        cleardevice();
    }
    setactivepage(0);
    initialize_3d_stuff();
    setviewport(0, 2 * text_2_height + 1, max_x_screen, max_y_screen - text_0_height, 1);
}

} // namespace grid_test
