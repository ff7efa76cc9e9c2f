// Recording each kind of change in the history beside the same change with the history
// not recording (inside a change that is already open, where every inner change is left
// to the open one and never recorded), in the program as start-up leaves it with a full
// 640 x 480 chart of 40 symbols: a stitch placed with a key, a mouse stroke, a symbol
// replaced over the whole chart (an Edit menu operation), every stitch rewritten (as a
// scale does), the new empty chart (F11), a palette colour, a grid-line spacing in the
// Info menu, and opening a 640 x 480 picture of 256 colours. Arg 0: not recorded, 1:
// recorded. Between runs the chart goes back to what it was, unmeasured.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/quiet_start.h"
#include "bench/test_pictures.h"
#include "edit/editmenu.h"
#include "edit/infostuf.h"
#include "edit/undo.h"
#include "files/chart_adapter.h"
#include "files/loadsymb.h"
#include "grid/findrow.h"
#include "menus/colors.h"
#include "mouse/mousestu.h"
#include "platform/event_codes.h"
#include "platform/testing.h"
#include "shell/flags.h"
#include "shell/gauge.h"
#include "shell/input.h"
#include "shell/view_cursor.h"

namespace {

constexpr int W = 640, H = 480;

// A picture file of 256 colours, every pixel its own colour, to open.
std::string noisy_picture() {
    static std::string path;
    if (!path.empty()) return path;
    path = (std::filesystem::temp_directory_path() /
            ("record_bench_" + std::to_string(::getpid()) + ".gif"))
               .string();
    std::vector<GifByteType> row(W);
    std::mt19937 rng(7);
    bench_pictures::giflib_write_file(path, W, H, bench_pictures::ramp_table(), [&](int) {
        for (int x = 0; x < W; ++x)
            row[x] = static_cast<GifByteType>(rng());
        return row.data();
    });
    return path;
}

// The chart every change starts from, kept whole: the grid, the settings and the view.
struct Kept_chart {
    std::vector<uint8_t> grid;
    Chart_snapshot settings;
    long symbols = 0;
};
Kept_chart kept;

void keep_chart() {
    kept.grid.resize(std::size_t{W} * H);
    for (int j = 0; j < H; ++j) {
        Find_row(j);
        std::memcpy(kept.grid.data() + static_cast<std::size_t>(j) * W, this_row, W);
    }
    kept.settings = Take_chart_snapshot(With_stitches::no);
    kept.symbols = NUM_OF_SYMBOLS;
}

void put_chart_back() {
    for (int j = 0; j < H; ++j) {
        Find_row(j);
        std::memcpy(this_row, kept.grid.data() + static_cast<std::size_t>(j) * W, W);
    }
    Put_chart_snapshot(kept.settings);
    NUM_OF_SYMBOLS = kept.symbols;
    cursor_x = cursor_y = 10.0f;
    LEFT_BUTTON_DOWN = RIGHT_BUTTON_DOWN = 0;
}

// The program started in its ready directory, with a full chart of 40 symbols in random
// order, as a picture reduced to 40 colours gives.
void set_up() {
    static bool started = false;
    if (!started) {
        if (chdir((std::string(GIFCHT_BINARY_DIR) + "/run").c_str()) != 0) std::abort();
        platform_testing::reset_input();
        bench_start::quiet_initialize();
        std::mt19937 rng(1);
        for (int j = 0; j < H; ++j) {
            Find_row(j);
            for (int i = 0; i < W; ++i)
                this_row[i] = static_cast<unsigned char>(1 + rng() % 40);
        }
        NUM_OF_SYMBOLS = long{W} * H;
        DOSYMBOLS = 1;
        keep_chart();
        noisy_picture();
        started = true;
    }
    put_chart_back();
    Clear_history();
    Tidy_history();
}

// Every change starts from the same chart, so each one changes it: symbol 250 is not in
// the chart, 5 is not its grid-line spacing.
void key_stitch() {
    current_symbol = 250;
    Place_or_erase(KEY_ENTER);
}

void mouse_stroke() {
    current_symbol = 250;
    LEFT_BUTTON_DOWN = 1;
    for (int k = 0; k < 30; ++k)
        Place_or_erase(500); // place and step right
    LEFT_BUTTON_DOWN = 0;
    Place_or_erase(KEY_ENTER); // the release
}

void replace_symbol() {
    Change_scope change;
    Replace_symbol(7, 200);
}

void rewrite_every_stitch() {
    Change_scope change;
    for (int j = 0; j < H; ++j) {
        Find_row(j);
        for (int i = 0; i < W; ++i)
            this_row[i] = static_cast<unsigned char>(this_row[i] % 40 + 1 + (i * j) % 3);
    }
}

void new_chart() {
    New_empty_chart();
}

// The palette chooser: the first entry chosen, the colour below it taken, the chooser left.
void palette_colour() {
    platform_testing::type_codes({KEY_ENTER, KEY_DOWN, KEY_ENTER, KEY_ESC});
    Colors(2);
}

void grid_lines() {
    platform_testing::type_codes({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN,
                                  KEY_DOWN, KEY_ENTER});
    platform_testing::type_text("5\r");
    Information_menu();
}

void open_picture() {
    Begin_change();
    load_chart_file(noisy_picture().c_str(), 10);
    End_change();
}

using Change = void (*)();
const Change changes[] = {key_stitch,     mouse_stroke,   replace_symbol, rewrite_every_stitch,
                          new_chart,      palette_colour, grid_lines,     open_picture};
const char* const names[] = {"key stitch",     "mouse stroke",   "replace symbol",
                             "rewrite every stitch", "new chart",      "palette colour",
                             "grid lines",     "open picture"};

__attribute__((noinline)) void measured_change(Change change) {
    change();
}

void BM_Change(benchmark::State& state) {
    set_up();
    const Change change = changes[state.range(0)];
    const bool recorded = state.range(1) != 0;
    std::size_t undoable = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!recorded) Begin_change(); // every change inside is left to this one
        state.ResumeTiming();
        measured_change(change);
        state.PauseTiming();
        undoable += Undo_count();
        if (!recorded) Abandon_open_change();
        put_chart_back();
        Clear_history();
        Tidy_history(); // the program waits for the next key
        state.ResumeTiming();
    }
    state.SetLabel(std::string(names[state.range(0)]) + (recorded ? ", recorded" : ""));
    state.counters["recorded"] = static_cast<double>(undoable) / state.iterations();
}
// A fixed number of runs, so that callgrind's count divides by the runs it saw.
BENCHMARK(BM_Change)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {0, 1}})
    ->Iterations(40)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
