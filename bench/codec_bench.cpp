// The chart library's codec against giflib on the same 640 x 480 pictures (16 and 256
// colours, noisy and flat): decoding a file's image data into a picture buffer and
// encoding a picture buffer, both at code size 8; and opening hostile files whose image
// data is all 0xFF bytes (every code defines a longer string), of 1 MB and 10 MB. The
// counters give the file sizes.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <span>
#include <vector>

#include "bench/test_pictures.h"
#include "chart/bytes.h"
#include "chart/codec.h"
#include "chart/decoder.h"
#include "chart/encoder.h"
#include "chart/header.h"

namespace {

using bench_pictures::Bytes;
using bench_pictures::Cursor;
using bench_pictures::from_bytes;
using bench_pictures::H;
using bench_pictures::picture;
using bench_pictures::to_bytes;
using bench_pictures::W;

const Bytes& picture_of(const benchmark::State& state) {
    static Bytes pictures[2][2];
    const int c = state.range(0) == 256, n = state.range(1) != 0;
    if (pictures[c][n].empty()) pictures[c][n] = picture(c ? 256 : 16, n);
    return pictures[c][n];
}

// The library's picture file of p.
Bytes library_file(const Bytes& p) {
    chart::Chart c = chart::blank_chart(W, H);
    c.stitches = p;
    return chart::write_chart(c, chart::File_kind::picture);
}

// giflib's file of p, at code size 8 (a table of 256 entries).
Bytes giflib_encode(const Bytes& p) {
    static const ColorMapObject* map = bench_pictures::giflib_table(256);
    Bytes out;
    out.reserve(1 << 20);
    bench_pictures::giflib_write(out, W, H, map,
                                 [&](int y) { return p.data() + static_cast<size_t>(y) * W; });
    return out;
}

// The library's image data of p, rows handed to the encoder one at a time.
Bytes library_encode(const Bytes& p) {
    Bytes out;
    out.reserve(1 << 20);
    {
        chart::Byte_sink sink(out);
        int y = 0;
        chart::encode_image(sink, 8, [&]() -> std::span<const uint8_t> {
            if (y >= H) return {};
            return {p.data() + static_cast<size_t>(y++) * W, static_cast<size_t>(W)};
        });
    }
    return out;
}

void Decode_library(benchmark::State& state) {
    const Bytes file = library_file(picture_of(state));
    Bytes out(static_cast<size_t>(W) * H);
    chart::Decode_memory memory; // kept from one decode to the next, as the program does
    for (auto _ : state) {
        chart::Byte_source src(file);
        const chart::Header h = chart::read_header(src);
        uint8_t* to = out.data();
        benchmark::DoNotOptimize(chart::decode_image(
            src, h.image.width, h.image.height,
            [&](std::span<const uint8_t> row, bool) {
                std::memcpy(to, row.data(), row.size());
                to += row.size();
                return 0;
            },
            &memory));
        benchmark::ClobberMemory();
    }
    state.counters["file_bytes"] = static_cast<double>(file.size());
    state.SetItemsProcessed(state.iterations() * W * H);
}

void Decode_giflib(benchmark::State& state) {
    const Bytes file = library_file(picture_of(state));
    Bytes out(static_cast<size_t>(W) * H);
    for (auto _ : state) {
        Cursor c{&file, 0};
        int err = 0;
        GifFileType* gif = DGifOpen(&c, from_bytes, &err);
        GifRecordType type;
        DGifGetRecordType(gif, &type);
        DGifGetImageDesc(gif);
        for (int y = 0; y < H; ++y)
            DGifGetLine(gif, out.data() + static_cast<size_t>(y) * W, W);
        DGifCloseFile(gif, &err);
        benchmark::ClobberMemory();
    }
    state.counters["file_bytes"] = static_cast<double>(file.size());
    state.SetItemsProcessed(state.iterations() * W * H);
}

// Encodes with encode; header_bytes is what the result holds besides the image data.
void encode(benchmark::State& state, Bytes (*encode)(const Bytes&), int header_bytes) {
    const Bytes& p = picture_of(state);
    size_t size = 0;
    for (auto _ : state)
        size = encode(p).size();
    state.counters["data_bytes"] = static_cast<double>(size - header_bytes);
    state.SetItemsProcessed(state.iterations() * W * H);
}

void Encode_library(benchmark::State& state) {
    encode(state, library_encode, 0);
}
void Encode_giflib(benchmark::State& state) {
    encode(state, giflib_encode, 13 + 3 * 256 + 10 + 1); // and the trailer
}

// Arguments: colours, noisy (1) or flat (0).
void pictures(benchmark::internal::Benchmark* b) {
    b->ArgNames({"colors", "noisy"});
    for (int colors : {16, 256})
        for (int noisy : {0, 1})
            b->Args({colors, noisy});
    b->Unit(benchmark::kMillisecond);
}

// A 640 x 480 picture file whose image data is data_bytes bytes of 0xFF.
Bytes hostile_file(size_t data_bytes) {
    Bytes f = {'G', 'I', 'F', '8', '7', 'a', 0x80, 2, 0xE0, 1, 0xF7, 0, 0};
    f.resize(f.size() + 3 * 256, 0);
    const uint8_t descriptor[] = {',', 0, 0, 0, 0, 0x80, 2, 0xE0, 1, 0, 8};
    f.insert(f.end(), descriptor, descriptor + sizeof descriptor);
    for (size_t left = data_bytes; left > 0;) {
        const size_t n = std::min<size_t>(255, left);
        f.push_back(static_cast<uint8_t>(n));
        f.insert(f.end(), n, 0xFF);
        left -= n;
    }
    f.push_back(0);
    f.push_back(';');
    return f;
}

// Opening a hostile file whole (header, image data, the rest) to a chart value.
void Open_hostile(benchmark::State& state) {
    const Bytes file = hostile_file(static_cast<size_t>(state.range(0)) << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(chart::read_chart(file));
    state.counters["file_bytes"] = static_cast<double>(file.size());
}

BENCHMARK(Decode_library)->Apply(pictures);
BENCHMARK(Decode_giflib)->Apply(pictures);
BENCHMARK(Encode_library)->Apply(pictures);
BENCHMARK(Encode_giflib)->Apply(pictures);
BENCHMARK(Open_hostile)->ArgName("MB")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
