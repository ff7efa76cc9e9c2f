// A picture at the chart's size made into a chart: its colours reduced to at most N (real
// threads of a range, or free colours), empty stitches where it is transparent or of the
// background colour, confetti cleaned (or the rows or areas of knitting colourwork), a
// symbol per colour and the thread key.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart.h"
#include "chart/colourwork.h"
#include "import/picture.h"
#include "import/threads.h"

namespace import {

struct Reduce_options {
    int colours = 12;                    // 1..253
    std::optional<Thread_range> threads; // none: free colours
    std::vector<int> only_threads;       // indices in threads: choose among these alone
    bool dither = false;                 // Floyd-Steinberg in linear light
    int clean = 2;                       // islands smaller than this are merged
    std::optional<chart::Rgb> empty;     // stitches within CIEDE2000 2.0 of it are empty
    chart::Gauge gauge;
    chart::Grid_lines lines;
    // Knitting colourwork: stranded rows placed by the row search (neither dithered nor
    // cleaned, which would break their rules), or intarsia areas too small for a bobbin
    // merged after the cleaning. round: the rows are knitted in the round.
    chart::Colourwork colourwork;
    bool round = false;
};

// Stitches this close (CIEDE2000) to the --empty colour become empty.
constexpr double empty_colour_tolerance = 2.0;

// Called with a short name of each step as it starts, for progress.
using Progress = std::function<void(std::string_view step)>;

chart::Chart make_chart(const Picture& picture, const Reduce_options& options,
                        const Progress& progress = {});

// The picture file at path as a chart of width x height stitches: loaded and brought to
// that size (load_picture), then made into a chart (make_chart). The converter and the
// program's own import both make their charts here, so that the same options give the
// same chart. An error when the file cannot be read as a picture.
Result<chart::Chart> chart_from_picture(const Input_file& file, int width, int height,
                                        const Reduce_options& options,
                                        const Progress& progress = {});
Result<chart::Chart> chart_from_picture(const std::string& path, int width, int height,
                                        const Reduce_options& options,
                                        const Progress& progress = {});

} // namespace import
