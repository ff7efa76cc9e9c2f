// The image data of the open command and of the glyph file: the chart library's LZW
// decoder with the program's image size and a row consumer, and the chart grid's row
// consumer, which places the picture in the grid.
#include "files/decoder.h"

#include <cmath>

#include "chart/decoder.h"
#include "grid/findrow.h"
#include "platform/graphics.h"
#include "shell/view_cursor.h"

namespace {

int rows_handed = 0; // rows the latest decode gave its consumer
// The decoder's buffers, kept from one decode to the next (the glyph file alone has 253
// images); image data far larger than a chart's (a damaged or hostile file) is not kept.
chart::Decode_memory decode_memory;
constexpr size_t KEPT_DATA_BYTES = 4u << 20;

} // namespace

int decoder(chart::Byte_source* gif_input, int INTERLACED, row_consumer consumer) {
    rows_handed = 0;
    const chart::Decode_result r = chart::decode_image(
        *gif_input, Image_width, Image_height,
        [&](std::span<const uint8_t> row, bool first) {
            ++rows_handed;
            // The consumers take the row as the program's own rows are passed, writable.
            return consumer(const_cast<unsigned char*>(row.data()), static_cast<int>(row.size()),
                            INTERLACED, first ? 1 : 0);
        },
        &decode_memory);
    if (decode_memory.joined.capacity() > KEPT_DATA_BYTES) decode_memory.joined = {};
    switch (r.end) {
    case chart::Decode_end::complete:
        return 0;
    case chart::Decode_end::no_code_size:
        return -1;
    case chart::Decode_end::bad_code_size:
        return -20;
    case chart::Decode_end::no_memory:
        return -10;
    case chart::Decode_end::stopped:
        return r.stop;
    }
    return 0;
}

// ---- the chart grid's row consumer ----

namespace {

int j = 0;       // the grid row the next row goes to
int top = 0;     // the grid row of the image's first row
int bump_up = 1; // rows to advance after each row
int PASS = 1;    // interlace pass, from 1

// Clears the grid and centres the new picture in it: the extent, the centre and the
// cursor.
void place_picture() {
    setcolor(15);
    outtextxy(10, 0, "LOADING FILE");
    clear_whole_grid(0);
    bump_up = 1;
    PASS = 1;
    NUM_OF_SYMBOLS = 0;

    // The edges in stitches first, then in positions.
    const Stitch_extent e = centred_in_grid(Image_height, Image_width);
    TOP = e.top;
    BOTTOM = e.bottom;
    RIGHT = e.right;
    LEFT = e.left;
    top = CENTER_ROW - TOP;
    j = top;

    CENTER_X = RIGHT - (RIGHT - LEFT) / 2;
    CENTER_Y = TOP - (TOP - BOTTOM) / 2;
    center_x = cursor_x = static_cast<float>(CENTER_X);
    center_y = cursor_y = static_cast<float>(CENTER_Y);

    start_j = CENTER_ROW - TOP;
    start_i = LEFT + CENTER_COL;
    end_j = CENTER_ROW - BOTTOM;
    end_i = RIGHT + CENTER_COL;

    const int H = Horizontal_step_size;
    const int V = Vertical_step_size;
    TOP *= H;
    BOTTOM *= H;
    RIGHT *= V;
    LEFT *= V;

    CENTER_Y = TOP - (TOP - BOTTOM) / 2;
    if (std::fmod(static_cast<double>(CENTER_Y), static_cast<double>(H)) != 0.0) CENTER_Y += H / 2;
    CENTER_X = RIGHT - (RIGHT - LEFT) / 2;
    if (std::fmod(static_cast<double>(CENTER_X), static_cast<double>(V)) != 0.0) CENTER_X += V / 2;
    center_x = static_cast<float>(CENTER_X);
    center_y = static_cast<float>(CENTER_Y);
}

// Once a pass has run past the image's last row the next pass begins; passes that have
// no row in an image this low are passed over.
void next_pass(int h) {
    static const int pass_start[5] = {0, 0, 4, 2, 1};
    static const int pass_step[5] = {0, 8, 8, 4, 2};
    while (j >= top + h && PASS <= 4) {
        ++PASS;
        if (PASS > 4) return;
        j = top + pass_start[PASS];
        bump_up = pass_step[PASS];
    }
}

} // namespace

int Load_Grid(unsigned char* pixels, int linelen, int INTERLACED, int RESET_STUFF) {
    if (RESET_STUFF == 1) place_picture();
    if (INTERLACED && PASS == 1) bump_up = 8;
    outtextxy(j, 20, ".");

    if (PASS <= 4 && j >= start_j && j <= end_j && j < GRID_ROWS) {
        Find_row(j);
        int n = linelen;
        if (n > end_i - start_i + 1) n = end_i - start_i + 1;
        if (n > GRID_COLS - start_i) n = GRID_COLS - start_i;
        unsigned char* row = this_row + start_i;
        long symbols = 0;
        for (int i = 0; i < n; ++i) {
            symbols += pixels[i] != 0;
            row[i] = pixels[i];
        }
        NUM_OF_SYMBOLS += symbols;
    }

    j += bump_up;
    if (INTERLACED) next_pass(Image_height);
    return 0;
}

int grid_rows_loaded() {
    return rows_handed;
}
