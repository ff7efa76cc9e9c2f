// The grid view's screen (grid_screen.h) with square stitches, the whole grid as the
// picture, an empty chart and the view at the start-up centre. Shared by the grid view
// tests.
#pragma once

#include <gtest/gtest.h>

#include "grid/3dstuff.h"
#include "grid/findrow.h"
#include "grid_screen.h"
#include "mouse/mousestu.h"
#include "platform/graphics.h"
#include "platform/testing.h"
#include "shell/flags.h"
#include "shell/gauge.h"
#include "shell/metrics.h"
#include "shell/program_state.h"
#include "shell/view_cursor.h"

namespace grid_test {

class Grid_screen : public ::testing::Test {
  protected:
    // The program as it starts (an empty chart of square stitches, no cursor marker, no
    // mouse), with the view on the start-up centre.
    void SetUp() override {
        Reset_program_state();
        start_grid_screen();
        centre_view(0.0f, 1.0f);
    }

    int grid_area_height() const { return max_y_screen - text_0_height - 2 * text_2_height; }

    // Step sizes V and H with the whole grid as the picture.
    void set_gauge(int V, int H) {
        Vertical_step_size = V;
        Horizontal_step_size = H;
        start_i = start_j = 0;
        end_i = 639;
        end_j = 479;
        LEFT = -320 * V;
        RIGHT = 319 * V;
        TOP = 240 * H;
        BOTTOM = -239 * H;
    }
    // The view centre and the pan that goes with it.
    void centre_view(float x, float y) {
        center_x = x;
        center_y = y;
        mx = 10.0f * x;
        my = -10.0f * y;
    }
    // Screen column (in the grid area) of the vertical grid line at position p.
    int line_x(int p) const {
        float sx, sy;
        calc_3d(10.0 * p, 0.0, &sx, &sy);
        return static_cast<int>(sx);
    }
    // Screen row (in the grid area) of the horizontal grid line at position q.
    int line_y(int q) const {
        float sx, sy;
        calc_3d(0.0, 10.0 * q, &sx, &sy);
        return static_cast<int>(sy);
    }
};

} // namespace grid_test
