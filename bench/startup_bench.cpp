// Start-up to the first drawn chart, and a key press to the redrawn screen: in the
// program itself (headless), and the whole program started as a process.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/quiet_start.h"
#include "grid/drawgrid.h"
#include "grid/findrow.h"
#include "platform/testing.h"
#include "shell/flags.h"
#include "shell/initiali.h"
#include "shell/input.h"

namespace {

const std::string RUN_DIR = std::string(GIFCHT_BINARY_DIR) + "/run";

void in_ready_dir() {
    static bool done = false;
    if (done) return;
    done = true;
    if (chdir(RUN_DIR.c_str()) != 0) std::abort();
    platform_testing::reset_input();
}

using bench_start::quiet_initialize;

// The whole start-up sequence: graphics, settings, menus, mouse, frame, first drawing.
void BM_StartUpToFirstChart(benchmark::State& state) {
    in_ready_dir();
    for (auto _ : state)
        quiet_initialize();
}
BENCHMARK(BM_StartUpToFirstChart)->Unit(benchmark::kMillisecond);

// Fills the chart with symbols so that every redraw draws one in every stitch.
void fill_chart() {
    for (int j = 0; j < GRID_ROWS; ++j) {
        Find_row(j);
        for (int i = 0; i < GRID_COLS; ++i)
            this_row[i] = static_cast<unsigned char>(1 + (i + j) % 20);
    }
    NUM_OF_SYMBOLS = 640L * 480;
    DOSYMBOLS = 1;
}

// A key that moves the view (Ctrl-PgUp and Ctrl-PgDn in turn), through the dispatcher to
// the redrawn grid view, on a full chart.
void BM_KeyPressToRedrawnScreen(benchmark::State& state) {
    in_ready_dir();
    quiet_initialize();
    fill_chart();
    bool up = true;
    for (auto _ : state) {
        platform_testing::type_codes({up ? 388 : 374});
        up = !up;
        Process_input();
        if (REDRAW) Draw_grid();
    }
}
BENCHMARK(BM_KeyPressToRedrawnScreen)->Unit(benchmark::kMillisecond);

// The program as a process: start, start-up, the first idle moment, and the end.
void BM_ProgramStartToFirstIdle(benchmark::State& state) {
    const std::string cmd = "cd '" + RUN_DIR + "' && XDG_STATE_HOME=/nonexistent GIFCHT_VIDEO=headless GIFCHT_SCRIPT= '" +
                            std::string(GIFCHT_BINARY_DIR) + "/gifcht' > /dev/null 2>&1";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("the program failed");
}
BENCHMARK(BM_ProgramStartToFirstIdle)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
