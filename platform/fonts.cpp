// The two text fonts of the graphics surface, drawn from the tables that tools/mkfonts
// makes at build time (generated/font_tables.cpp).
#include "platform/fonts.h"

#include <cstdlib>

#include "platform/font_tables.h"

namespace {

constexpr int first_stroked = 32;
constexpr int last_stroked = 126;
// Characters the small font has no strokes for take the room of a capital.
constexpr int blank_advance = 6;

// Every stroke of a character lies within this box around its cell (descenders and
// brackets reach a little above and below); it marks the pixels already drawn.
constexpr int mark_left = -4, mark_top = -4, mark_size = 16;

struct pixel_marks {
    uint16_t rows[mark_size] = {};
    // True the first time a pixel is seen.
    bool first_visit(int x, int y) {
        int col = x - mark_left, row = y - mark_top;
        if (col < 0 || col >= mark_size || row < 0 || row >= mark_size) return true;
        uint16_t bit = uint16_t(1u << col);
        if (rows[row] & bit) return false;
        rows[row] |= bit;
        return true;
    }
};

// A 1-pixel Bresenham line from (x0, y0) to (x1, y1) relative to the cell, each pixel
// plotted once per character.
void stroke(int x0, int y0, int x1, int y1, int x, int y, pixel_marks& marks, font_plot_fn plot,
            void* context) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (marks.first_visit(x0, y0)) plot(x + x0, y + y0, context);
        if (x0 == x1 && y0 == y1) return;
        int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

} // namespace

// ---- Bitmap font ----

const uint8_t* bitmap_font_glyph(unsigned char c) {
    return font_tables::bitmap_rows[c];
}

void bitmap_font_draw(unsigned char c, int x, int y, font_plot_fn plot, void* context) {
    const uint8_t* rows = font_tables::bitmap_rows[c];
    for (int r = 0; r < 8; ++r)
        for (int b = 0; b < 8; ++b)
            if (rows[r] & (0x80 >> b)) plot(x + b, y + r, context);
}

// ---- Small stroked font ----

int small_font_height() {
    return 8;
}

int small_font_advance(unsigned char c) {
    if (c < first_stroked || c > last_stroked) return blank_advance;
    return font_tables::small_advances[c - first_stroked];
}

void small_font_draw(unsigned char c, int x, int y, font_plot_fn plot, void* context) {
    if (c < first_stroked || c > last_stroked) return;
    pixel_marks marks;
    int end = font_tables::small_first_segment[c - first_stroked + 1];
    for (int i = font_tables::small_first_segment[c - first_stroked]; i < end; ++i) {
        const int8_t* s = font_tables::small_segments[i];
        stroke(s[0], s[1], s[2], s[3], x, y, marks, plot, context);
    }
}
