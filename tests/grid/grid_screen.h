// The screen as start-up leaves it for the grid view, without the rest of start-up: EGA
// graphics (640 x 350, two pages), the text and screen measurements, the grid-area
// viewport and the projection reset. For the grid view tests and the benchmark.
#pragma once

#include "grid/3dstuff.h"
#include "platform/graphics.h"
#include "platform/testing.h"
#include "shell/initiali.h"

namespace grid_test {

inline void start_grid_screen() {
    platform_testing::start_graphics("vga");
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    text_0_height = static_cast<unsigned char>(textheight("A"));
    text_0_width = static_cast<unsigned char>(textwidth("A"));
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    text_2_height = static_cast<unsigned char>(textheight("A"));
    text_2_width = static_cast<unsigned char>(textwidth("A"));
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    max_x_screen = getmaxx();
    max_y_screen = getmaxy();
    X_MAX = max_x_screen + 1;
    Y_MAX = max_y_screen - text_0_height - 2;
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
