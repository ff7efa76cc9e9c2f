// The grid view: the clipping of grid lines, the visible range each drawing leaves, the
// page flip, and which lines come out dashed, solid or thick.
#include <gtest/gtest.h>

#include "grid/drawgrid.h"
#include "grid_fixture.h"

namespace {

using grid_test::Grid_screen;

// ---- clip_2D ----

struct Clip_case {
    const char* what;
    float in[4]; // sxa, sya, sxb, syb
    int dont_draw;
    float out[4];
};

TEST(Clip2D, SegmentsAgainstTheGridArea) {
    X_MAX = 640;
    Y_MAX = 339;
    const Clip_case cases[] = {
        {"inside, unchanged", {100, 10, 100, 200}, 0, {100, 10, 100, 200}},
        {"ends swapped so x grows", {300, 5, 100, 5}, 0, {100, 5, 300, 5}},
        {"both left of the area", {-5, 10, -0.5f, 10}, 1, {}},
        {"both right of the area", {641, 0, 700, 0}, 1, {}},
        {"both above the area", {10, -3, 10, -1}, 1, {}},
        {"both below the area", {10, 340, 10, 400}, 1, {}},
        {"on the right limit is kept", {640, 10, 640, 20}, 0, {640, 10, 640, 20}},
        {"on the lower limit is kept", {10, 339, 20, 339}, 0, {10, 339, 20, 339}},
        {"horizontal, clamped to both sides", {2000, 100, -1000, 100}, 0, {0, 100, 640, 100}},
        {"vertical, ordered and clamped", {50, 900, 50, -500}, 0, {50, 0, 50, 339}},
    };
    for (const Clip_case& c : cases) {
        int dont_draw = -1;
        float p[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        clip_2D(&dont_draw, &p[0], &p[1], &p[2], &p[3]);
        EXPECT_EQ(dont_draw, c.dont_draw) << c.what;
        if (c.dont_draw != 0) continue;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(p[k], c.out[k]) << c.what << " coordinate " << k;
    }
}

// ---- visible range ----

struct Range_case {
    const char* what;
    int V, H;
    float centre_x, centre_y;
    int min_x, max_x, min_y, max_y;
};

class VisibleRange : public Grid_screen {};

TEST_F(VisibleRange, EachSweepStopsAtTheScreenOrTheGridEdge) {
    const Range_case cases[] = {
        // Off the grid area: 28 columns to the left, 28 to the right of the centre line.
        {"start-up view", 1, 1, 0, 1, -28, 27, -16, 22},
        {"centre at 100,-50", 1, 1, 100, -50, 72, 127, -67, -29},
        // The edges of the grid stop the sweeps: the edge lines are the last drawn.
        {"left edge", 1, 1, -320, 1, -320, -293, -16, 22},
        {"right edge", 1, 1, 319, 1, 291, 319, -16, 22},
        {"top edge", 1, 1, 0, 240, -28, 27, 223, 240},
        {"bottom edge", 1, 1, 0, -239, -28, 27, -239, -218},
        // Tall stitches (gauge 12 x 10).
        {"V 5, H 6 centred", 5, 6, 0, 0, -25, 20, -12, 18},
        {"V 5, H 6 left and top", 5, 6, -1600, 1440, -1600, -1580, 1428, 1440},
        {"V 5, H 6 right and bottom", 5, 6, 1595, -1434, 1570, 1595, -1434, -1416},
        // Odd and even steps take the bounds one stitch further in or not.
        {"V 2, H 2", 2, 2, 0, 0, -28, 26, -16, 20},
        {"V 3, H 3", 3, 3, 0, 0, -27, 24, -15, 21},
    };
    for (const Range_case& c : cases) {
        set_gauge(c.V, c.H);
        centre_view(c.centre_x, c.centre_y);
        min_x_position = max_x_position = min_y_position = max_y_position = 12345;
        Draw_grid();
        EXPECT_EQ(min_x_position, c.min_x) << c.what;
        EXPECT_EQ(max_x_position, c.max_x) << c.what;
        EXPECT_EQ(min_y_position, c.min_y) << c.what;
        EXPECT_EQ(max_y_position, c.max_y) << c.what;
    }
}

TEST_F(VisibleRange, DrawingDoesNotTouchTheRedrawFlag) {
    for (unsigned char redraw : {0, 1}) {
        REDRAW = redraw;
        Draw_grid();
        EXPECT_EQ(REDRAW, redraw);
    }
}

// ---- pages ----

class Pages : public Grid_screen {};

TEST_F(Pages, TwoPagesAlternateAndTheDrawnPageIsShown) {
    const int expected[] = {1, 0, 1, 0};
    for (int page : expected) {
        Draw_grid();
        EXPECT_EQ(active_page, page);
        EXPECT_EQ(getactivepage(), page);
        EXPECT_EQ(getvisualpage(), page);
    }
}

TEST_F(Pages, WithOnePageEveryDrawingIsOnThePageOnView) {
    MAX_ACTIVE_PAGE = 0;
    for (int k = 0; k < 3; ++k) {
        Draw_grid();
        EXPECT_EQ(active_page, 0);
        EXPECT_EQ(getvisualpage(), 0);
    }
}

// ---- line styles ----

enum class Look { absent, solid, dashed, thick };

class LineStyles : public Grid_screen {
  protected:
    // How the vertical line at position p looks on the drawn page.
    Look vertical_line(int p) {
        const int x = line_x(p);
        return look(grid_area_height(), [&](int t, int o) { return getpixel(x + o, t); });
    }
    Look horizontal_line(int q) {
        const int y = line_y(q);
        return look(max_x_screen + 1, [&](int t, int o) { return getpixel(t, y + o); });
    }

  private:
    // Along the line (t) and across it (o -1, 0, +1); the points where other lines
    // cross do not count.
    template <class Pixel> Look look(int length, Pixel pixel) {
        int on = 0, off = 0, beside = 0, span = 0;
        for (int t = 0; t < length; ++t) {
            if (pixel(t, -2) == 15 || pixel(t, 2) == 15) continue; // a crossing line
            ++span;
            if (pixel(t, 0) == 15)
                ++on;
            else
                ++off;
            if (pixel(t, -1) == 15 && pixel(t, 1) == 15) ++beside;
        }
        if (on == 0) return Look::absent;
        if (beside == span) return Look::thick;
        if (off == 0) return Look::solid;
        return Look::dashed;
    }
};

TEST_F(LineStyles, EveryTenthLineIsDashedCountedFromTheGridCentre) {
    Draw_grid();
    EXPECT_EQ(vertical_line(0), Look::dashed);
    EXPECT_EQ(vertical_line(-10), Look::dashed);
    EXPECT_EQ(vertical_line(20), Look::dashed);
    EXPECT_EQ(vertical_line(1), Look::solid);
    EXPECT_EQ(vertical_line(-9), Look::solid);
    EXPECT_EQ(horizontal_line(10), Look::dashed);
    EXPECT_EQ(horizontal_line(-10), Look::dashed);
    EXPECT_EQ(horizontal_line(5), Look::solid);
}

TEST_F(LineStyles, TheSpacingOfEachDirectionIsItsOwn) {
    Dash_line_across = 5;
    Dash_line_up_down = 0; // no marked horizontal lines
    Draw_grid();
    EXPECT_EQ(vertical_line(5), Look::dashed);
    EXPECT_EQ(vertical_line(-15), Look::dashed);
    EXPECT_EQ(vertical_line(3), Look::solid);
    EXPECT_EQ(horizontal_line(0), Look::solid);
    EXPECT_EQ(horizontal_line(10), Look::solid);
}

TEST_F(LineStyles, TheDashIntervalCountsStitchesNotPositions) {
    set_gauge(2, 3);
    centre_view(0, -21);
    Draw_grid();
    EXPECT_EQ(vertical_line(20), Look::dashed); // 10 stitches of 2
    EXPECT_EQ(vertical_line(10), Look::solid);
    EXPECT_EQ(horizontal_line(-30), Look::dashed); // 10 rows of 3
    EXPECT_EQ(horizontal_line(-27), Look::solid);
}

TEST_F(LineStyles, ThePictureBorderIsThickAndSolidEvenOnADashLine) {
    // A picture from column 315 to 329 and from row 235 to 249.
    LEFT = -5;
    RIGHT = 9; // right edge line at 10, also a dash line
    TOP = 5;
    BOTTOM = -9; // bottom edge line at -10, also a dash line
    Draw_grid();
    EXPECT_EQ(vertical_line(-5), Look::thick);
    EXPECT_EQ(vertical_line(10), Look::thick);
    EXPECT_EQ(vertical_line(9), Look::solid);
    EXPECT_EQ(horizontal_line(5), Look::thick);
    EXPECT_EQ(horizontal_line(-10), Look::thick);
    EXPECT_EQ(horizontal_line(-9), Look::solid);
}

TEST_F(LineStyles, NoLineBeyondTheGridEdge) {
    centre_view(-320, 1);
    Draw_grid();
    EXPECT_EQ(vertical_line(-320), Look::thick); // the picture's left edge
    EXPECT_EQ(vertical_line(-321), Look::absent);
}

} // namespace
