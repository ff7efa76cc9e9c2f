// The grid view's full redraw on a chart of 640 x 480 symbols: the lattice, the symbols
// and the cursor (Draw_grid with DOSYMBOLS set), for square stitches and for the 12 x 10
// gauge's stitches of 5 x 6 units, with the lattice alone and the symbol pass alone
// beside them.
#include <benchmark/benchmark.h>

#include "grid/dosymbol.h"
#include "grid/drawgrid.h"
#include "grid/findrow.h"
#include "mouse/mousestu.h"
#include "platform/graphics.h"

#include "grid/grid_screen.h"
#include "shell/flags.h"
#include "shell/gauge.h"
#include "shell/view_cursor.h"

namespace {

// A screen as start-up leaves it and a chart with a symbol in every stitch.
void set_up_chart(int V, int H) {
    static bool started = false;
    if (!started) {
        grid_test::start_grid_screen();
        for (int c = 1; c < 254; ++c) {
            symbol_table[c].symbol_color = (c - 1) % 14 + 1;
            symbol_table[c].symbol[0] = static_cast<char>(c < 223 ? 0x20 + c : c - 222);
            symbol_table[c].symbol[1] = '\0';
        }
        for (int j = 0; j < GRID_ROWS; ++j) {
            Find_row(j);
            for (int i = 0; i < GRID_COLS; ++i)
                this_row[i] = static_cast<unsigned char>((i + 3 * j) % 253 + 1);
        }
        cursor_x = cursor_y = 0.0f;
        set_mouse(3);
        started = true;
    }
    MAX_ACTIVE_PAGE = 1;
    DOSYMBOLS = 1;
    Vertical_step_size = V;
    Horizontal_step_size = H;
    LEFT = -320 * V;
    RIGHT = 319 * V;
    TOP = 240 * H;
    BOTTOM = -239 * H;
    Dash_line_across = Dash_line_up_down = 10;
    center_x = 0.0f;
    center_y = static_cast<float>(H);
    mx = 10.0f * center_x;
    my = -10.0f * center_y;
}

void BM_Draw_grid_with_symbols(benchmark::State& state) {
    set_up_chart(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        Draw_grid();
}
BENCHMARK(BM_Draw_grid_with_symbols)->Args({1, 1})->Args({5, 6})->Unit(benchmark::kMicrosecond);

void BM_Draw_grid_lattice_only(benchmark::State& state) {
    set_up_chart(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    DOSYMBOLS = 0;
    for (auto _ : state)
        Draw_grid();
}
BENCHMARK(BM_Draw_grid_lattice_only)->Args({1, 1})->Args({5, 6})->Unit(benchmark::kMicrosecond);

void BM_Do_symbols(benchmark::State& state) {
    set_up_chart(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Draw_grid(); // the visible range
    for (auto _ : state)
        Do_symbols();
}
BENCHMARK(BM_Do_symbols)->Args({1, 1})->Args({5, 6})->Unit(benchmark::kMicrosecond);

// The platform's text primitive alone, as often as a full symbol pass calls it.
void BM_outtextxy_2000_symbols(benchmark::State& state) {
    set_up_chart(1, 1);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    setcolor(4);
    for (auto _ : state)
        for (int k = 0; k < 2000; ++k)
            outtextxy((k % 56) * 11, (k / 56) * 8, "#");
}
BENCHMARK(BM_outtextxy_2000_symbols)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
