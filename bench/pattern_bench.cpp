// The PDF pattern of a full-size chart (640 x 480, 40 threads) and of a 200 x 150 one, in
// the default colour style and with both styles: time, and the file's size as a counter.
// "speckled" charts have a stitch of another colour in every fifth cell, as a photo reduced
// without cleaning has; "noise" charts change colour at every stitch, the worst case.
// Beside each, its floor: a bare cairo program drawing the same cells, lines and glyphs into
// the same pages (pattern_floor.h).
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench/pattern_floor.h"
#include "pattern/pattern.h"

namespace {

chart::Chart test_chart(int width, int height, bool noise) {
    chart::Chart c;
    c.width = width;
    c.height = height;
    c.stitches.resize(static_cast<size_t>(width) * height);
    std::mt19937 rng(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int k = 1 + ((x / 23) + (y / 17) * 5 + (x + y) / 41) % 40;
            if (noise || rng() % 5 == 0) k = 1 + static_cast<int>(rng() % 40);
            c.at(x, y) = static_cast<uint8_t>(k);
        }
    for (int k = 1; k <= 40; ++k) {
        c.symbol_colors[k] = static_cast<uint8_t>(1 + (k - 1) % 14);
        const auto v = static_cast<uint8_t>(k * 6);
        c.key[k] = chart::Thread{"DMC",
                                 std::to_string(3700 + k),
                                 "Thread " + std::to_string(k),
                                 {v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(v / 2)}};
    }
    c.gauge = {14, 14};
    return c;
}

// The measured calls, apart so that callgrind.sh can count their instructions alone.
[[gnu::noinline]] size_t measured_pattern(const chart::Chart& c, const pattern::Options& o) {
    auto pdf = pattern::make_pattern(c, o);
    return std::get<std::vector<uint8_t>>(pdf).size();
}

[[gnu::noinline]] size_t measured_floor(const chart::Chart& c, const pattern::Options& o) {
    return floor_pdf::make(c, o).size();
}

void pattern_pdf(benchmark::State& state, int width, int height, bool noise, pattern::Style style) {
    const chart::Chart c = test_chart(width, height, noise);
    pattern::Options o;
    o.style = style;
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = measured_pattern(c, o);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void floor_pdf(benchmark::State& state, int width, int height, bool noise, pattern::Style style) {
    const chart::Chart c = test_chart(width, height, noise);
    pattern::Options o;
    o.style = style;
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = measured_floor(c, o);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

using pattern::Style;
BENCHMARK_CAPTURE(pattern_pdf, 640x480_speckled, 640, 480, false, Style::colour)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(floor_pdf, 640x480_speckled, 640, 480, false, Style::colour)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pattern_pdf, 640x480_noise, 640, 480, true, Style::colour)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(floor_pdf, 640x480_noise, 640, 480, true, Style::colour)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pattern_pdf, 640x480_speckled_both, 640, 480, false, Style::both)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(floor_pdf, 640x480_speckled_both, 640, 480, false, Style::both)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pattern_pdf, 200x150_speckled, 200, 150, false, Style::colour)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(floor_pdf, 200x150_speckled, 200, 150, false, Style::colour)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pattern_pdf, 200x150_noise, 200, 150, true, Style::colour)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(floor_pdf, 200x150_noise, 200, 150, true, Style::colour)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
