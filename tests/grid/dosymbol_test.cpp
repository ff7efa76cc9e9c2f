// The symbol pass: which stitches get a symbol, in which colour and how many copies.
#include <gtest/gtest.h>

#include "grid/dosymbol.h"
#include "grid/drawgrid.h"
#include "grid_fixture.h"
#include "support/grid_cells.h"

namespace {

using grid_test::Grid_screen;
using test_support::put;

class Symbols : public Grid_screen {
  protected:
    void SetUp() override {
        Grid_screen::SetUp();
        for (int c = 0; c < 256; ++c)
            symbol_table[c] = {0, ""};
        symbol_table[5] = {4, "X"};
        symbol_table[6] = {2, "#"};
    }
    // Pixels of colour on the drawn page's grid area.
    int pixels(int colour) {
        int n = 0;
        for (int y = 0; y < grid_area_height(); ++y)
            for (int x = 0; x <= max_x_screen; ++x)
                n += getpixel(x, y) == colour;
        return n;
    }
    void draw_with_symbols() {
        DOSYMBOLS = 1;
        Draw_grid();
    }
};

TEST_F(Symbols, EachStitchShowsItsSymbolInItsColour) {
    put(320, 239, 5);
    put(321, 239, 6);
    draw_with_symbols();
    const int red = pixels(4), green = pixels(2);
    EXPECT_GT(red, 0);
    EXPECT_GT(green, 0);
    // The symbol lies inside its stitch: 3 world units right of the left line and 2
    // below the top line, so its first dots are a few pixels inside the cell.
    const int left = line_x(0), top = line_y(1);
    for (int y = 0; y < grid_area_height(); ++y)
        for (int x = 0; x <= max_x_screen; ++x)
            if (getpixel(x, y) == 4) {
                EXPECT_GT(x, left);
                EXPECT_LT(x, line_x(1));
                EXPECT_GT(y, top);
                EXPECT_LT(y, line_y(0));
            }
}

TEST_F(Symbols, AWideStitchShowsItsSymbolOncePerPositionUnit) {
    put(320, 239, 5);
    draw_with_symbols();
    const int one = pixels(4);
    set_gauge(2, 1);
    centre_view(0, 1);
    draw_with_symbols();
    EXPECT_EQ(pixels(4), 2 * one);
    set_gauge(2, 3);
    centre_view(0, 3);
    draw_with_symbols();
    EXPECT_EQ(pixels(4), 6 * one);
}

TEST_F(Symbols, EmptyStitchesAndNoSymbolsFlagDrawNothing) {
    symbol_table[0] = {4, "X"}; // even a coloured entry 0 is never drawn
    draw_with_symbols();
    EXPECT_EQ(pixels(4), 0);
    put(320, 239, 5);
    DOSYMBOLS = 0;
    Draw_grid();
    EXPECT_EQ(pixels(4), 0);
}

TEST_F(Symbols, BlackAndWhiteDrawsEverySymbolWhite) {
    put(320, 239, 5);
    DOSYMBOLS = 0;
    Draw_grid();
    const int lattice = pixels(15);
    BLACK_AND_WHITE = 1;
    draw_with_symbols();
    EXPECT_EQ(pixels(4), 0);
    EXPECT_GT(pixels(15), lattice);
}

TEST_F(Symbols, OnlyTheVisibleRangeIsDrawn) {
    put(0, 0, 5);     // far outside the view
    put(320, 239, 6); // in the view
    draw_with_symbols();
    EXPECT_EQ(pixels(4), 0);
    EXPECT_GT(pixels(2), 0);
}

TEST_F(Symbols, AVisibleRangeReachingPastTheGridKeepsToTheGrid) {
    // A range beyond the grid's top-left corner (start-up's first range is such a one):
    // the rows and columns outside the grid are passed over and the corner stitch still
    // lands in its own cell.
    centre_view(-320, 240);
    put(0, 0, 5);
    min_x_position = -330;
    max_x_position = -300;
    min_y_position = 220;
    max_y_position = 250;
    setactivepage(0);
    clearviewport();
    Do_symbols();
    const int n = pixels(4);
    EXPECT_GT(n, 0);
    int inside = 0;
    for (int y = line_y(240); y < line_y(239); ++y)
        for (int x = line_x(-320); x < line_x(-319); ++x)
            inside += getpixel(x, y) == 4;
    EXPECT_EQ(inside, n);
}

} // namespace
