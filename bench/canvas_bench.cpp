// Drawing the picture view's whole 640 x 700 canvas from a full chart, polling for Esc
// before every stitch as the view does; beside it the two halves of that work on their
// own: the pixel writes without polls and the polls without pixel writes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>

#include "grid/findrow.h"
#include "grid/viewit.h"
#include "mouse/mousestu.h"
#include "platform/graphics.h"
#include "platform/testing.h"
#include "shell/data_files.h"
#include "shell/flags.h"
#include "shell/getinput.h"
#include "shell/metrics.h"

namespace {

std::string home;

// The headless machine with a full 640 x 480 chart of stitches one pixel wide and two
// high: the drawing window holds 350 rows, 700 canvas rows.
void set_up(bool with_mouse) {
    static bool started = false;
    if (!started) {
        platform_testing::start_graphics("vga");
        platform_testing::set_idle_limit(LONG_MAX);
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("canvas_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::FILE* f = std::fopen((dir / "views.hdr").c_str(), "w");
        std::fputs("10 MOVE BOX$\n10 SCROLL IMAGE$\n10 GO THERE$\n99 END$\n", f);
        std::fclose(f);
        home = dir.string();
        started = true;
    }
    files_here = home.c_str();
    max_x_screen = getmaxx();
    max_y_screen = getmaxy();
    MAX_ACTIVE_PAGE = 1;
    WHERE_CURSOR = 3;
    Vertical_step_size = 1;
    Horizontal_step_size = 2;
    Image_width = 640;
    Image_height = 480;
    start_i = start_j = 0;
    end_i = 639;
    end_j = 479;
    for (int c = 1; c < 256; ++c)
        symbol_table[c].symbol_color = c % 15 + 1;
    for (int j = 0; j < GRID_ROWS; ++j) {
        Find_row(j);
        for (int i = 0; i < GRID_COLS; ++i)
            this_row[i] = static_cast<unsigned char>((i + j) % 253 + 1);
    }
    start_drawing_i = 0;
    end_drawing_i = 639;
    start_drawing_j = 0;
    end_drawing_j = max_y_screen * (MAX_ACTIVE_PAGE + 1) / Horizontal_step_size;
    scu = scd = sru = srd = 0;
    USING_MOUSE = 0;
    if (with_mouse) {
        mouse_status(0, 1, 1);
        USING_MOUSE = 1;
    }
}

__attribute__((noinline)) int measured_whole_canvas() {
    return Show_new_size(0, 0, 0, 10);
}

void BM_WholeCanvas(benchmark::State& state) {
    set_up(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(measured_whole_canvas());
    state.SetLabel(state.range(0) != 0 ? "keyboard and mouse" : "keyboard only");
    state.counters["stitches"] = static_cast<double>(640 * 700);
    USING_MOUSE = 0;
}
BENCHMARK(BM_WholeCanvas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same canvas pixels written without a poll between them.
__attribute__((noinline)) void measured_pixel_writes() {
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 640; ++x)
            Plot_point(x, y, (x + y) & 15);
}

void BM_PixelWritesOnly(benchmark::State& state) {
    set_up(false);
    for (auto _ : state)
        measured_pixel_writes();
    state.counters["pixels"] = static_cast<double>(640 * 700);
}
BENCHMARK(BM_PixelWritesOnly)->Unit(benchmark::kMillisecond);

// One poll of the unified input, kept out of line so that its instructions can be
// counted on their own (the program's callers have the quiet poll inline).
__attribute__((noinline)) int measured_poll() {
    return Get_input();
}

// As many polls of the unified input as the canvas has stitches, without drawing.
void BM_PollsOnly(benchmark::State& state) {
    set_up(state.range(0) != 0);
    for (auto _ : state)
        for (int n = 0; n < 640 * 700; ++n)
            benchmark::DoNotOptimize(measured_poll());
    state.SetLabel(state.range(0) != 0 ? "keyboard and mouse" : "keyboard only");
    USING_MOUSE = 0;
}
BENCHMARK(BM_PollsOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
