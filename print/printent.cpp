// The print image's pixel source. The image shows the chart as the printer
// prints it: every stitch V glyph cells wide and H glyphs high inside a ruled
// grid, then the legend of the glyphs in use. The glyph table is in row
// orientation, so glyph byte 0 is a blank row and bytes 1 to 8 are the glyph's
// rows.
#include "print/printent.h"

#include "platform/event_codes.h"
#include "platform/pcbios.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <vector>

#include "grid/findrow.h"
#include "platform/graphics.h"
#include "print/initprt.h"
#include "print/printit.h"
#include "shell/getinput.h"

int num_symbols_per_line = 1;

namespace {

constexpr int DOT = 15;
constexpr int NO_DOT = 0;
constexpr int LINE_BYTES = 640;
constexpr int LEGEND_COLUMN_STEP = 5; // a legend entry stands in every fifth stitch column
constexpr int LEGEND_ROWS = 10;       // nine glyph rows and a blank row

using row_loader = int (*)(unsigned char*, int, int);

unsigned char this_line[LINE_BYTES];
row_loader This_line = Load_print_symbol;
int j = 0;                  // grid row, or the first legend entry of the legend line
int t = 1;                  // repetition down a stitch, 1..H
int next_pixel = -1;        // glyph row 0..8, or -1 for a ruled (chart) or blank (legend) row
int doing_what = 255;       // 255 the chart, 0 the legend
int increment = 1;          // 1 for chart rows, num_symbols_per_line for legend lines
int here_x = 0, here_y = 0; // the progress dot, carried from one image to the next

// The pixels of the row being given after its first one, the next of them and the end.
std::vector<unsigned char> row_pixels;
const unsigned char* row_next = nullptr;
const unsigned char* row_end = nullptr;
// The eight pixels of a cell for each glyph byte, from the dots of print_symbols.
unsigned char cell_pixels[256][8];

int columns() {
    return end_printing_i - start_printing_i + 1;
}

void make_cell_pixels() {
    for (int g = 0; g < 256; ++g)
        for (int a = 0; a < 8; ++a)
            cell_pixels[g][a] = (g & print_symbols[a]) != 0 ? DOT : NO_DOT;
}

// The pixels of the row after its first one, from this_line: in every stitch column V
// cells of eight glyph dots, each followed by a ninth pixel, the vertical grid line after
// the last cell of a stitch. Between the cells of a stitch a ruled row goes on; a legend
// column shows its glyph in its first cell only. The row is then given from its start.
void make_row() {
    const bool chart = doing_what != 0;
    const int V = Vertical_step_size;
    const int n = columns();
    row_pixels.resize(static_cast<std::size_t>(9) * V * n);
    unsigned char* p = row_pixels.data();
    for (int b = 0; b < n; ++b) {
        for (int s = 1; s <= V; ++s) {
            std::memcpy(p, cell_pixels[this_line[b]], 8);
            p += 8;
            if (s == V)
                *p++ = chart ? DOT : NO_DOT;
            else if (chart)
                *p++ = next_pixel == -1 ? DOT : NO_DOT;
            else {
                this_line[b] = 0;
                *p++ = NO_DOT;
            }
        }
    }
    row_next = row_pixels.data();
    row_end = row_next + row_pixels.size();
}

void progress_dot() {
    outtextxy(here_x, here_y, ".");
    if (++here_x >= 640) {
        here_x = 0;
        ++here_y;
    }
}

// The legend follows the bottom ruled row.
int start_legend() {
    This_line = Load_symbol_table;
    increment = num_symbols_per_line;
    doing_what = 0;
    j = 0;
    next_pixel = 0;
    This_line(this_line, j, next_pixel);
    make_row();
    return NO_DOT;
}

// A row is complete: set up the next one and return its first pixel.
[[gnu::noinline]] int next_row() {
    progress_dot();
    bool chart = doing_what != 0;
    if (chart && j > end_printing_j) return start_legend();
    int first = chart ? DOT : NO_DOT;
    ++next_pixel;
    if (next_pixel > 8) {
        if (t == Horizontal_step_size || !chart) {
            Load_line(columns(), this_line, chart ? 255 : 0);
            next_pixel = -1;
            j += increment;
            t = 1;
        } else {
            ++t;
            next_pixel = 0;
            This_line(this_line, j, next_pixel);
        }
    } else {
        if (!chart && total_num_symbols < j) first = -1;
        This_line(this_line, j, next_pixel);
    }
    make_row();
    return first;
}

[[gnu::noinline]] int start_image() {
    num_symbols_per_line = print_legend_per_line();
    clearviewport();
    setcolor(15);
    outtextxy(10, 0, "SAVING FILE");
    make_cell_pixels();
    t = 1;
    j = start_printing_j;
    next_pixel = -1;
    doing_what = 255;
    increment = 1;
    This_line = Load_print_symbol;
    Load_line(columns(), this_line, 255);
    make_row();
    return DOT;
}

} // namespace

int PrtEntry(int re_init) {
    if (re_init == 1) return start_image();
    int key = Get_input();
    if (key == KEY_ESC || key == KEY_DEL) return -1;
    // Every pixel made is work: the polls for Esc between them never make the program
    // look idle to the input script, however long a row of the image is.
    platform_note_work();
    if (row_next < row_end) return *row_next++;
    return next_row();
}

int PrtEntry_run(unsigned char* out, int max, bool* ended) {
    for (int k = 0; k < max; ++k) {
        const int key = Get_input();
        if (key == KEY_ESC || key == KEY_DEL) {
            *ended = true;
            return k;
        }
        platform_note_work();
        if (row_next < row_end) {
            out[k] = *row_next++;
            continue;
        }
        const int first = next_row();
        if (first < 0) {
            *ended = true;
            return k;
        }
        out[k] = static_cast<unsigned char>(first);
    }
    return max;
}

void Load_line(int count, unsigned char* buf, int value) {
    for (int i = 0; i < count; ++i)
        buf[i] = static_cast<unsigned char>(value);
}

int Load_print_symbol(unsigned char* buf, int j, int k) {
    Find_row(j);
    int count = std::min(columns(), LINE_BYTES);
    for (int w = 0; w < count; ++w)
        buf[w] = print_glyph(this_row[start_printing_i + w])[k];
    return 0;
}

int Load_symbol_table(unsigned char* buf, int j, int k) {
    Load_line(LINE_BYTES, buf, 0);
    for (int n = 0; n < num_symbols_per_line && LEGEND_COLUMN_STEP * n < LINE_BYTES; ++n) {
        int entry = j + n;
        int z = entry < total_num_symbols ? these_symbols[entry] : 0;
        buf[LEGEND_COLUMN_STEP * n] = print_glyph(z)[k];
    }
    return 0;
}

namespace {
// A size that does not fit an int reads as INT_MAX: the print job refuses an image that
// big long before (a GIF holds at most 65535 pixels each way).
int saturated(long long n) {
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}
} // namespace

int print_image_width() {
    return saturated(1 + 9LL * Vertical_step_size * columns());
}

int print_legend_per_line() {
    // The file writer's choice, a legend entry for every 54 pixels across, as
    // long as the entries fit: every fifth column of the print area, at most 128.
    int wanted = print_image_width() / 54;
    int fit = std::min((columns() + LEGEND_COLUMN_STEP - 1) / LEGEND_COLUMN_STEP,
                       LINE_BYTES / LEGEND_COLUMN_STEP);
    return std::max(1, std::min(wanted, fit));
}

int print_image_height() {
    int grid_rows = end_printing_j - start_printing_j + 1;
    int legend_lines = total_num_symbols / print_legend_per_line() + 1;
    return saturated(grid_rows * (1 + 9LL * Horizontal_step_size) + 1 +
                     1LL * legend_lines * LEGEND_ROWS);
}
