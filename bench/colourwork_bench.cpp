// Knitting colourwork on a 640 x 480 photograph in 12 colours: the stranded row search
// (two colours a row, floats of at most 7 stitches, flat and round) beside the plain
// nearest-colour mapping it replaces, all on one core; and the intarsia areas (labelling
// and merging those under 4 stitches).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "import/intarsia.h"
#include "import/make_chart.h"
#include "import/reduce.h"
#include "import/stranded.h"

namespace {

constexpr int W = 640, H = 480;

struct Material {
    import::Picture picture;
    std::vector<import::Lab> palette;
};

const Material& material() {
    static const Material m = [] {
        import::start_vips("colourwork_bench");
        std::string photo = std::string(GIFCHT_BINARY_DIR) + "/bench-quality/photos/coffee.png";
        if (!std::filesystem::exists(photo)) {
            photo = std::string(GIFCHT_BINARY_DIR) + "/colourwork_bench_rose.png";
            std::system(("convert rose: -resize 640x480! '" + photo + "'").c_str());
        }
        Material out{std::get<import::Picture>(import::load_picture(photo, W, H)), {}};
        auto h = import::lab_histogram(out.picture.lab, out.picture.opaque);
        out.palette = import::refine_free(h, import::median_cut(h, 12));
        return out;
    }();
    return m;
}

// Every row searched in turn on this thread, its costs computed as it goes.
void StrandedRowSearch(benchmark::State& state) {
    const Material& m = material();
    const chart::Stranded_rules rules{2, 7, state.range(0) != 0};
    const int P = static_cast<int>(m.palette.size());
    for (auto _ : state) {
        import::Stranded_search search(P, rules);
        for (int y = 0; y < H; ++y) {
            const auto costs = import::stitch_costs(
                std::span<const import::Lab>(m.picture.lab).subspan(y * W, W), m.palette);
            benchmark::DoNotOptimize(search.best_row(
                costs, std::span<const uint8_t>(m.picture.opaque).subspan(y * W, W)));
        }
    }
}
BENCHMARK(StrandedRowSearch)->ArgName("round")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The costs alone: every stitch's CIEDE2000 to every colour.
void StitchCosts(benchmark::State& state) {
    const Material& m = material();
    for (auto _ : state)
        benchmark::DoNotOptimize(import::stitch_costs(m.picture.lab, m.palette));
}
BENCHMARK(StitchCosts)->Unit(benchmark::kMillisecond);

// The mapping without rules, as the converter makes a chart that is not colourwork (it
// shares its rows out between threads).
void MapNearest(benchmark::State& state) {
    const Material& m = material();
    for (auto _ : state)
        benchmark::DoNotOptimize(import::map_nearest(m.picture.lab, m.picture.opaque, m.palette));
}
BENCHMARK(MapNearest)->Unit(benchmark::kMillisecond);

void IntarsiaAreas(benchmark::State& state) {
    const Material& m = material();
    std::vector<int> map = import::map_nearest(m.picture.lab, m.picture.opaque, m.palette);
    import::clean_confetti(W, H, map, m.palette, 2);
    for (auto _ : state) {
        std::vector<int> areas = map;
        import::merge_small_areas(W, H, areas, m.palette, 4);
        benchmark::DoNotOptimize(areas);
    }
}
BENCHMARK(IntarsiaAreas)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
