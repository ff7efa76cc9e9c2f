// Opening a 640 x 480 picture of 256 colours to the chart on screen (the open command's
// load of the file, then the grid view's full redraw with symbols), beside giflib
// decoding the same file into the chart grid in the same run, and the load alone.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/quiet_start.h"
#include "bench/test_pictures.h"
#include "files/loadsymb.h"
#include "grid/drawgrid.h"
#include "grid/findrow.h"
#include "platform/testing.h"
#include "shell/initiali.h"

namespace {

constexpr int W = 640, H = 480;

// A picture of 256 colours: noisy (every pixel its own colour) or smooth (bands that
// run in both directions, as a scanned picture reduced to 256 colours has).
void write_picture_to(const std::string& path, bool noisy) {
    std::vector<GifByteType> row(W);
    std::mt19937 rng(7);
    bench_pictures::giflib_write_file(path, W, H, bench_pictures::ramp_table(), [&](int y) {
        for (int x = 0; x < W; ++x)
            row[x] = static_cast<GifByteType>(noisy ? rng() : (x / 3 + y / 2 + (x * y) / 4000));
        return row.data();
    });
}

std::string write_picture(bool noisy) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("open_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / (noisy ? "NOISY.GIF" : "SMOOTH.GIF")).string();
    write_picture_to(path, noisy);
    return path;
}

// The program as start-up leaves it, in its ready directory.
void start_program() {
    static bool started = false;
    if (started) return;
    started = true;
    if (chdir((std::string(GIFCHT_BINARY_DIR) + "/run").c_str()) != 0) std::abort();
    platform_testing::reset_input();
    bench_start::quiet_initialize();
}

__attribute__((noinline)) void measured_open_program(const std::string& path) {
    load_chart_file(path.c_str(), 10);
    Draw_grid();
}

__attribute__((noinline)) void measured_load_only(const std::string& path) {
    load_chart_file(path.c_str(), 10);
}

// giflib: the file opened and its rows read into the chart grid.
__attribute__((noinline)) void measured_open_giflib(const std::string& path) {
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    GifRecordType type;
    DGifGetRecordType(gif, &type);
    DGifGetImageDesc(gif);
    for (int j = 0; j < H; ++j) {
        Find_row(j);
        DGifGetLine(gif, this_row, W);
    }
    DGifCloseFile(gif, &err);
}

void picture_label(benchmark::State& state) {
    state.SetLabel(state.range(0) != 0 ? "noisy" : "smooth");
}

void BM_OpenPicture_program(benchmark::State& state) {
    start_program();
    const std::string path = write_picture(state.range(0) != 0);
    for (auto _ : state)
        measured_open_program(path);
    picture_label(state);
}
BENCHMARK(BM_OpenPicture_program)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OpenPicture_giflib(benchmark::State& state) {
    start_program();
    const std::string path = write_picture(state.range(0) != 0);
    for (auto _ : state)
        measured_open_giflib(path);
    picture_label(state);
}
BENCHMARK(BM_OpenPicture_giflib)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The file into the grid without the redraw.
void BM_OpenPicture_load_only(benchmark::State& state) {
    start_program();
    const std::string path = write_picture(state.range(0) != 0);
    for (auto _ : state)
        measured_load_only(path);
    picture_label(state);
}
BENCHMARK(BM_OpenPicture_load_only)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

// --write-picture=PATH writes the noisy picture the benchmarks open to PATH and ends, for
// bench/open_run.sh to open in a whole run of the program.
int main(int argc, char** argv) {
    const char* option = "--write-picture=";
    if (argc == 2 && std::strncmp(argv[1], option, std::strlen(option)) == 0) {
        write_picture_to(argv[1] + std::strlen(option), true);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
