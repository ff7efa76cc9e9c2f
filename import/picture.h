// Loading a picture of any format libvips reads and bringing it to the chart's size: the
// EXIF orientation applied, an embedded ICC profile (or CMYK) converted to sRGB, a coarse
// first reduction by the loader's shrink-on-load, and the last step to the exact chart
// size averaging in linear light.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "import/colour.h"
#include "import/error.h"
#include "import/input_file.h"

namespace import {

// What the user asked for the chart's size. Zero or empty means not given.
struct Size_request {
    int stitches = 0;
    int rows = 0;
    double width_inches = 0;
    double height_inches = 0;
    chart::Gauge gauge;
};

// The chart size for a picture of width x height pixels: given one of stitches and rows
// the other keeps the finished piece in the picture's proportions at the gauge; with
// neither default_chart_size. An error (saying which part of the request made it) when a
// size falls outside 1..640 x 1..480.
Result<std::pair<int, int>> chart_size(int width, int height, const Size_request& request);

// The chart size when none is asked for: 150 stitches across; for a tall picture, whose
// rows would outnumber 150 at that width, as many stitches as make 150 rows; and the
// picture's own width in stitches when that is smaller. The rows follow at the gauge as
// chart_size makes them.
std::pair<int, int> default_chart_size(int width, int height, const chart::Gauge& gauge);
constexpr int default_stitches_across = 150;

// A picture at the chart's size, row by row from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<Lab> lab;
    std::vector<chart::Rgb> rgb;             // the same colours in sRGB
    std::vector<uint8_t> opaque;             // 1 where alpha is at least half
    int source_width = 0, source_height = 0; // the picture as shown, orientation applied
};

// The pixel size of the picture in the file, orientation applied; an error for a file that
// libvips cannot read as a picture, its code telling why (error.h).
Result<std::pair<int, int>> picture_size(const Input_file& file);
Result<std::pair<int, int>> picture_size(const std::string& path);

// The picture brought to width x height stitches; errors as picture_size gives them.
Result<Picture> load_picture(const Input_file& file, int width, int height);
Result<Picture> load_picture(const std::string& path, int width, int height);

// libvips started once for the process (safe to call again), with only its built-in
// loaders and as many threads as the process may use. The readers above start it
// themselves; a program that only writes charts never does.
void start_vips(const char* program);

// libvips' HEIF loader (HEIC and AVIF), a module of its own, loaded once when first needed;
// is_heif tells such a file from its first bytes.
void load_heif_support();
bool is_heif(std::span<const uint8_t> head);

} // namespace import
