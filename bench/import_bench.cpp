// The reduction steps one by one, on the colours of a real photograph at 200 stitches
// (rose: of ImageMagick when no photograph has been fetched for the comparison scripts).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "import/make_chart.h"
#include "import/reduce.h"
#include "import/threads.h"

namespace {

// Loaded and scaled on the first call, then shared read-only by the benchmarks. The library may
// enter a benchmark function several times while it settles the iteration count, and the static
// keeps the picture from being loaded again each time.
const import::Picture& picture() {
    static const import::Picture p = [] {
        import::start_vips("import_bench");
        std::string photo = std::string(GIFCHT_BINARY_DIR) + "/bench-quality/photos/coffee.png";
        if (!std::filesystem::exists(photo)) {
            photo = std::string(GIFCHT_BINARY_DIR) + "/import_bench_rose.png";
            // Only the width is given, so the height follows from the picture's proportions. The
            // single quotes keep a path with spaces in one piece for the shell.
            std::system(("convert rose: -resize 400x '" + photo + "'").c_str());
        }
        auto size = std::get<std::pair<int, int>>(import::picture_size(photo));
        import::Size_request r;
        r.stitches = 200;
        auto [w, h] = std::get<std::pair<int, int>>(import::chart_size(size.first, size.second, r));
        // std::get throws if the load gave an error instead of a picture, so a failed load ends
        // the run and nothing is timed on an empty picture.
        return std::get<import::Picture>(import::load_picture(photo, w, h));
    }();
    return p;
}

const std::vector<import::Lab>& dmc() {
    static const std::vector<import::Lab> labs = [] {
        std::vector<chart::Rgb> rgb;
        // Held by value, so the loop below does not depend on how long the returned object lives.
        const import::Thread_range range = *import::find_thread_range("dmc");
        for (const auto& t : range.threads)
            rgb.push_back({t.r, t.g, t.b});
        return import::lab_from_srgb(rgb);
    }();
    return labs;
}

void Histogram(benchmark::State& state) {
    const auto& p = picture();
    for (auto _ : state)
        benchmark::DoNotOptimize(import::lab_histogram(p.lab, p.opaque));
}
BENCHMARK(Histogram)->Unit(benchmark::kMillisecond);

void MedianCut(benchmark::State& state) {
    // Built before the loop, so that only the cut itself is timed.
    auto h = import::lab_histogram(picture().lab, picture().opaque);
    for (auto _ : state)
        benchmark::DoNotOptimize(import::median_cut(h, 20));
}
BENCHMARK(MedianCut)->Unit(benchmark::kMillisecond);

void MedoidSeeds(benchmark::State& state) {
    auto h = import::lab_histogram(picture().lab, picture().opaque);
    for (auto _ : state)
        benchmark::DoNotOptimize(import::medoid_seeds(h, 20));
}
BENCHMARK(MedoidSeeds)->Unit(benchmark::kMillisecond);

void RefineFree(benchmark::State& state) {
    auto h = import::lab_histogram(picture().lab, picture().opaque);
    // The seeds are made once, so each pass refines from the same starting palette.
    auto seeds = import::median_cut(h, 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(import::refine_free(h, seeds));
}
BENCHMARK(RefineFree)->Unit(benchmark::kMillisecond);

void BestDmcSet(benchmark::State& state) {
    auto h = import::lab_histogram(picture().lab, picture().opaque);
    // After its first call dmc() only hands back a reference, so the thread colours are not
    // converted again on each pass.
    for (auto _ : state)
        benchmark::DoNotOptimize(import::best_thread_set(h, dmc(), 20));
}
BENCHMARK(BestDmcSet)->Unit(benchmark::kMillisecond);

// Argument 0 times the nearest-colour mapping and 1 the dithered one. Both use a palette made the
// same way, so the two times differ by the mapping alone.
void MapNearestAndDithered(benchmark::State& state) {
    const auto& p = picture();
    auto h = import::lab_histogram(p.lab, p.opaque);
    auto palette = import::refine_free(h, import::median_cut(h, 20));
    for (auto _ : state) {
        if (state.range(0))
            benchmark::DoNotOptimize(
                import::map_dithered(p.width, p.height, p.lab, p.opaque, palette));
        else
            benchmark::DoNotOptimize(import::map_nearest(p.lab, p.opaque, palette));
    }
}
BENCHMARK(MapNearestAndDithered)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void CleanConfetti(benchmark::State& state) {
    const auto& p = picture();
    auto h = import::lab_histogram(p.lab, p.opaque);
    auto palette = import::refine_free(h, import::median_cut(h, 20));
    auto map = import::map_dithered(p.width, p.height, p.lab, p.opaque, palette);
    for (auto _ : state) {
        // The cleaning changes the map in place. Without a fresh copy, passes after the first
        // would be given a map already cleaned; the time of the copy is part of the result.
        auto copy = map;
        import::clean_confetti(p.width, p.height, copy, palette, 3);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(CleanConfetti)->Unit(benchmark::kMillisecond);

void WholeChartInDmc(benchmark::State& state) {
    import::Reduce_options o;
    // The same 20 colours as in the single steps above, so their times can be set beside the
    // whole.
    o.colours = 20;
    o.threads = import::find_thread_range("dmc");
    for (auto _ : state)
        benchmark::DoNotOptimize(import::make_chart(picture(), o));
}
BENCHMARK(WholeChartInDmc)->Unit(benchmark::kMillisecond);

} // namespace

// Since picture() and dmc() fill themselves on first use, a single benchmark can be picked with
// --benchmark_filter without running the others first.
BENCHMARK_MAIN();
