// Undo and redo of whole-chart operations on a full 640 x 480 chart, and one stitch placed
// with the history recording it beside the same placement with the history not recording
// (inside an open change, where the stitch is left to the change's own comparison).
#include <benchmark/benchmark.h>

#include <random>

#include "edit/editmenu.h"
#include "edit/undo.h"
#include "grid/findrow.h"
#include "grid/grid_screen.h"
#include "mouse/mousestu.h"
#include "platform/graphics.h"
#include "shell/flags.h"
#include "shell/gauge.h"
#include "shell/input.h"
#include "shell/view_cursor.h"

namespace {

// A screen as start-up leaves it and a full chart of 40 symbols in random order, as a
// picture reduced to 40 colours gives.
void set_up_chart() {
    static bool started = false;
    if (!started) {
        grid_test::start_grid_screen();
        for (int c = 1; c < 254; ++c) {
            symbol_table[c].symbol_color = (c - 1) % 14 + 1;
            symbol_table[c].symbol[0] = static_cast<char>(c < 223 ? 0x20 + c : c - 222);
            symbol_table[c].symbol[1] = '\0';
        }
        cursor_x = cursor_y = 0.0f;
        set_mouse(3);
        started = true;
    }
    std::mt19937 rng(1);
    for (int j = 0; j < GRID_ROWS; ++j) {
        Find_row(j);
        for (int i = 0; i < GRID_COLS; ++i)
            this_row[i] = static_cast<unsigned char>(1 + rng() % 40);
    }
    NUM_OF_SYMBOLS = long{GRID_ROWS} * GRID_COLS;
    Vertical_step_size = Horizontal_step_size = 1;
    LEFT = -320, RIGHT = 319, TOP = 240, BOTTOM = -239;
    start_i = 0, end_i = 639, start_j = 0, end_j = 479;
    Image_width = 640, Image_height = 480;
    min_x_position = LEFT, max_x_position = RIGHT;
    min_y_position = BOTTOM, max_y_position = TOP;
    DOSYMBOLS = 1;
    Clear_history();
}

// The whole-chart operations: a replace that changes one symbol in 40 (the difference
// compresses well), and a rewrite of every stitch (as a scale does; it hardly compresses).
void replace_one_symbol() {
    Change_scope change;
    Replace_symbol(7, 200);
}
void rewrite_every_stitch() {
    Change_scope change;
    for (int j = 0; j < GRID_ROWS; ++j) {
        Find_row(j);
        for (int i = 0; i < GRID_COLS; ++i)
            this_row[i] = static_cast<unsigned char>(this_row[i] % 40 + 1 + (i * j) % 3);
    }
}

using Operation = void (*)();
const Operation operations[] = {replace_one_symbol, rewrite_every_stitch};

void BM_Undo_whole_chart(benchmark::State& state) {
    set_up_chart();
    operations[state.range(0)]();
    for (auto _ : state) {
        Undo_change();
        state.PauseTiming();
        Redo_change();
        state.ResumeTiming();
    }
    state.counters["history_bytes"] = static_cast<double>(History_bytes());
}
BENCHMARK(BM_Undo_whole_chart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Redo_whole_chart(benchmark::State& state) {
    set_up_chart();
    operations[state.range(0)]();
    for (auto _ : state) {
        state.PauseTiming();
        Undo_change();
        state.ResumeTiming();
        Redo_change();
    }
}
BENCHMARK(BM_Redo_whole_chart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Recording the operation itself: the snapshot, the comparison and the compression.
void BM_Record_whole_chart(benchmark::State& state) {
    set_up_chart();
    for (auto _ : state) {
        operations[state.range(0)]();
        state.PauseTiming();
        Undo_change();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Record_whole_chart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Enter at the cursor, the symbol alternating so that every placement changes the stitch.
// Arg 0: not recorded; arg 1: recorded, each a change of its own; arg 2: recorded into a
// history already at its limit, so that every placement also drops the oldest change.
// The first two run the same number of placements (a history of 13 MB at the end), side
// by side and interleaved.
void BM_Place_stitch(benchmark::State& state) {
    set_up_chart();
    const int mode = static_cast<int>(state.range(0));
    LEFT_BUTTON_DOWN = RIGHT_BUTTON_DOWN = 0;
    cursor_x = 10.0f, cursor_y = 10.0f;
    unsigned char symbol = 1;
    if (mode == 2) {
        // Until a placement no longer adds a change: the oldest one went for it.
        for (std::size_t count = 0; Undo_count() > count || count == 0;) {
            count = Undo_count();
            current_symbol = symbol;
            symbol = symbol == 1 ? 2 : 1;
            Place_or_erase(13);
            cursor_x = 10.0f;
        }
    }
    if (mode == 0) Begin_change();
    for (auto _ : state) {
        current_symbol = symbol;
        symbol = symbol == 1 ? 2 : 1;
        Place_or_erase(13);
        cursor_x = 10.0f; // the placement stays on one stitch
    }
    if (mode == 0) Abandon_open_change();
    state.counters["changes"] = static_cast<double>(Undo_count());
    state.counters["history_bytes"] = static_cast<double>(History_bytes());
    Clear_history();
}
BENCHMARK(BM_Place_stitch)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(200000)
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Place_stitch)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
