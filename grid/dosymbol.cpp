// The symbol pass of the grid view: every non-empty stitch of the visible range shows its
// symbol in its colour (or in white in black-and-white mode), once per position unit of
// the stitch, so a stitch V units wide and H high shows it V x H times.
#include "grid/dosymbol.h"

#include "grid/3dstuff.h"
#include "grid/findrow.h"
#include "platform/graphics.h"
#include "shell/flags.h"
#include "shell/view_cursor.h"

namespace {

// Draws the symbol of colour index c over the stitch whose top-left world anchor is
// (x, y): one copy per position unit, rows of copies from the top.
void draw_stitch(unsigned char c, float x, float y) {
    const int V = Vertical_step_size;
    const int H = Horizontal_step_size;
    setcolor(BLACK_AND_WHITE ? 15 : symbol_table[c].symbol_color);
    for (int l = 0; l < H; ++l) {
        for (int k = 0; k < V; ++k) {
            float sx, sy;
            calc_3d(x + 10.0f * k, y - 10.0f * l, &sx, &sy);
            outtextxy(static_cast<int>(sx), static_cast<int>(sy), symbol_table[c].symbol);
        }
    }
}

} // namespace

void Do_symbols() {
    const int V = Vertical_step_size;
    const int H = Horizontal_step_size;
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);

    const int first_row = row_of(max_y_position);
    const int last_row = row_of(min_y_position);
    const int first_col = col_of(min_x_position);
    const int last_col = col_of(max_x_position);

    // Each symbol sits 3 world units right of its stitch's left line and 2 below its top.
    float y = 10.0f * max_y_position - 2.0f;
    for (int j = first_row; j <= last_row; ++j, y -= 10.0f * H) {
        // A visible range from before the first drawing may reach past the grid.
        if (j < 0 || j >= GRID_ROWS) continue;
        Find_row(j);
        float x = 10.0f * min_x_position + 3.0f;
        for (int i = first_col; i <= last_col; ++i, x += 10.0f * V) {
            if (i < 0 || i >= GRID_COLS) continue;
            const unsigned char c = this_row[i];
            if (c != 0) draw_stitch(c, x, y);
        }
    }
}
