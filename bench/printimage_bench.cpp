// The print image of a full 640 x 480 chart (a symbol in every stitch, square stitches,
// the legend of all 253 symbols), written by the program with its poll for Esc and the
// mouse at every pixel, beside giflib encoding the very same image in the same run, and
// the pixel source alone.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <climits>
#include <string>
#include <vector>

#include "bench/test_pictures.h"
#include "files/encoder.h"
#include "grid/findrow.h"
#include "mouse/mousestu.h"
#include "platform/testing.h"
#include "print/initprt.h"
#include "print/printent.h"
#include "print/printit.h"
#include "shell/data_files.h"
#include "shell/flags.h"
#include "shell/view_cursor.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The print job of the whole chart, ready for the print image's pixel source.
void set_up(bool with_mouse) {
    static bool started = false;
    static std::string data_dir = std::string(GIFCHT_BINARY_DIR) + "/run";
    if (!started) {
        platform_testing::start_graphics("vga");
        platform_testing::set_idle_limit(LONG_MAX);
        files_here = data_dir.c_str();
        for (int j = 0; j < GRID_ROWS; ++j) {
            Find_row(j);
            for (int i = 0; i < GRID_COLS; ++i)
                this_row[i] = static_cast<unsigned char>((i + 3 * j) % 253 + 1);
        }
        Vertical_step_size = Horizontal_step_size = 1;
        PRINT_LEFT = -320;
        PRINT_RIGHT = 319;
        PRINT_TOP = 240;
        PRINT_BOTTOM = -239;
        set_print_area();
        which_way_printing = ROW_GLYPHS;
        init_print_stuff();
        started = true;
    }
    USING_MOUSE = 0;
    if (with_mouse) mouse_status(0, 1, 1);
}

int width() {
    return print_image_width();
}
int height() {
    return print_image_height();
}

// The image as the pixel source gives it, made once.
const Bytes& print_image_pixels() {
    static const Bytes pixels = [] {
        Bytes p;
        p.reserve(static_cast<size_t>(width()) * height());
        for (int c = PrtEntry(1); c != -1; c = PrtEntry(0))
            p.push_back(static_cast<unsigned char>(c));
        return p;
    }();
    return pixels;
}

__attribute__((noinline)) size_t measured_print_image_program() {
    static Bytes out;
    out.clear();
    out.reserve(4u << 20);
    {
        chart::Byte_sink sink(out);
        write_chart_image(&sink, 12);
    }
    return out.size();
}

// giflib's file of the same pixels, with a table of 16 colours as the program writes.
__attribute__((noinline)) size_t measured_print_image_giflib(const Bytes& pixels) {
    static const ColorMapObject* map = bench_pictures::giflib_table(16);
    static Bytes out;
    out.clear();
    out.reserve(4u << 20);
    bench_pictures::giflib_write(out, width(), height(), map, [&](int y) {
        return pixels.data() + static_cast<size_t>(y) * width();
    });
    return out.size();
}

__attribute__((noinline)) long measured_print_image_source() {
    long n = 0;
    for (int c = PrtEntry(1); c != -1; c = PrtEntry(0))
        n += c;
    return n;
}

void counters(benchmark::State& state, size_t bytes) {
    state.counters["pixels"] = static_cast<double>(width()) * height();
    if (bytes != 0) state.counters["file_bytes"] = static_cast<double>(bytes);
}

void BM_PrintImage_program(benchmark::State& state) {
    set_up(state.range(0) != 0);
    size_t bytes = 0;
    for (auto _ : state)
        bytes = measured_print_image_program();
    counters(state, bytes);
    state.SetLabel(state.range(0) != 0 ? "keyboard and mouse" : "keyboard only");
    USING_MOUSE = 0;
}
BENCHMARK(BM_PrintImage_program)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PrintImage_giflib(benchmark::State& state) {
    set_up(false);
    const Bytes& pixels = print_image_pixels();
    size_t bytes = 0;
    for (auto _ : state)
        bytes = measured_print_image_giflib(pixels);
    counters(state, bytes);
}
BENCHMARK(BM_PrintImage_giflib)->Unit(benchmark::kMillisecond);

// The pixels without the file: the source's own work and its polls.
void BM_PrintImage_source_only(benchmark::State& state) {
    set_up(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(measured_print_image_source());
    counters(state, 0);
    USING_MOUSE = 0;
}
BENCHMARK(BM_PrintImage_source_only)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
