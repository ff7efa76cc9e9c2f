// The program's chart to and from a chart::Chart. Out, the value is taken as the save
// command takes the chart; in, it goes through the open command's own reading of a
// chart file, so that both agree with the program's commands byte for byte.
#include "files/chart_adapter.h"

#include <vector>

#include "chart/bytes.h"
#include "chart/codec.h"
#include "files/encoder.h"
#include "files/filetype.h"
#include "files/loadsymb.h"
#include "grid/findrow.h"
#include "grid/setuppag.h"
#include "platform/graphics.h"
#include "shell/flags.h"
#include "shell/gauge.h"
#include "shell/view_cursor.h"

chart::Chart chart_from_program() {
    const Saved_extent e = saved_extent();
    chart::Chart c = chart::blank_chart(e.last_i - e.first_i + 1, e.last_j - e.first_j + 1);
    for (int j = e.first_j; j <= e.last_j; ++j) {
        Find_row(j);
        for (int i = e.first_i; i <= e.last_i; ++i)
            c.at(i - e.first_i, j - e.first_j) = this_row[i];
    }
    palettetype palette;
    getpalette(&palette);
    for (int k = 0; k < chart::PALETTE_SIZE; ++k)
        c.palette[k] = static_cast<uint8_t>(palette.colors[k] & 63);
    for (int k = 1; k <= chart::SYMBOLS; ++k)
        c.symbol_colors[k] = static_cast<uint8_t>(symbol_table[k].symbol_color & 0xFF);
    c.gauge = {Stitchs_per_inch, Rows_per_inch};
    c.lines = {Dash_line_across & 0xFF, Dash_line_up_down & 0xFF};
    c.key = thread_key;
    return c;
}

void program_from_chart(const chart::Chart& c) {
    const std::vector<uint8_t> bytes = chart::write_chart(c, chart::File_kind::chart);
    // The open command starts with the view at the chart's centre.
    center_x = center_y = cursor_x = cursor_y = 0.0f;
    mx = my = 0.0f;
    chart::Byte_source src(bytes);
    REDRAW = 1;
    if (load_chart_source(src, CHART_FILE) != 0) return; // a chart of no stitches
    Set_up_pages(1);
    DOSYMBOLS = 1;
    REDRAW = 1;
}
