// The open and save commands' reading and writing against giflib on the same 640 x 480
// pictures (16 and 256 colours, noisy and flat): reading a file into the chart grid
// (with the open command's placement and progress dots), and encoding the grid into a
// file, both at code size 8. The counters give the file sizes.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/test_pictures.h"
#include "chart/codec.h"
#include "files/encoder.h"
#include "files/loadsymb.h"
#include "grid/findrow.h"
#include "platform/testing.h"

namespace {

using bench_pictures::Bytes;
using bench_pictures::Cursor;
using bench_pictures::from_bytes;
using bench_pictures::H;
using bench_pictures::picture;
using bench_pictures::to_bytes;
using bench_pictures::W;

// giflib's file of the grid's picture, at code size 8 (a table of 256 entries).
Bytes giflib_encode_grid() {
    static const ColorMapObject* map = bench_pictures::giflib_table(256);
    Bytes out;
    out.reserve(1 << 20);
    bench_pictures::giflib_write(out, W, H, map, [](int y) {
        Find_row(start_j + y);
        return this_row + start_i;
    });
    return out;
}

// The picture in the grid, as the open command leaves it.
void put_in_grid(const Bytes& p) {
    chart::Chart c = chart::blank_chart(W, H);
    c.stitches = p;
    const Bytes file = chart::write_chart(c, chart::File_kind::picture);
    chart::Byte_source src(file);
    load_chart_source(src, 10);
}

Bytes program_encode_grid() {
    Bytes out;
    out.reserve(1 << 20);
    chart::Byte_sink sink(out);
    write_chart_image(&sink, 10);
    sink.flush();
    return out;
}

void set_up(int colors, bool noisy) {
    static bool started = false;
    if (!started) {
        platform_testing::start_graphics("vga");
        started = true;
    }
    put_in_grid(picture(colors, noisy));
}

void Decode_program(benchmark::State& state) {
    set_up(static_cast<int>(state.range(0)), state.range(1) != 0);
    const Bytes file = program_encode_grid();
    for (auto _ : state) {
        chart::Byte_source src(file);
        benchmark::DoNotOptimize(load_chart_source(src, 10));
    }
    state.counters["file_bytes"] = static_cast<double>(file.size());
    state.SetItemsProcessed(state.iterations() * W * H);
}

void Decode_giflib(benchmark::State& state) {
    set_up(static_cast<int>(state.range(0)), state.range(1) != 0);
    const Bytes file = program_encode_grid();
    for (auto _ : state) {
        Cursor c{&file, 0};
        int err = 0;
        GifFileType* gif = DGifOpen(&c, from_bytes, &err);
        GifRecordType type;
        DGifGetRecordType(gif, &type);
        DGifGetImageDesc(gif);
        for (int j = start_j; j <= end_j; ++j) {
            Find_row(j);
            DGifGetLine(gif, this_row + start_i, W);
        }
        DGifCloseFile(gif, &err);
    }
    state.counters["file_bytes"] = static_cast<double>(file.size());
    state.SetItemsProcessed(state.iterations() * W * H);
}

// Encodes the grid with encode; table_entries tells the header's size, so that the data
// bytes can be compared (the program's table has 16 entries, giflib's 256).
void encode_grid(benchmark::State& state, Bytes (*encode)(), int table_entries) {
    set_up(static_cast<int>(state.range(0)), state.range(1) != 0);
    size_t size = 0;
    for (auto _ : state)
        size = encode().size();
    state.counters["file_bytes"] = static_cast<double>(size);
    state.counters["data_bytes"] = static_cast<double>(size - 13 - 3 * table_entries);
    state.SetItemsProcessed(state.iterations() * W * H);
}

void Encode_program(benchmark::State& state) {
    encode_grid(state, program_encode_grid, 16);
}
void Encode_giflib(benchmark::State& state) {
    encode_grid(state, giflib_encode_grid, 256);
}

// Arguments: colours, noisy (1) or flat (0).
void pictures(benchmark::internal::Benchmark* b) {
    b->ArgNames({"colors", "noisy"});
    for (int colors : {16, 256})
        for (int noisy : {0, 1})
            b->Args({colors, noisy});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(Decode_program)->Apply(pictures);
BENCHMARK(Decode_giflib)->Apply(pictures);
BENCHMARK(Encode_program)->Apply(pictures);
BENCHMARK(Encode_giflib)->Apply(pictures);

} // namespace

BENCHMARK_MAIN();
