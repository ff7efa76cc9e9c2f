// The key: which symbols the chart uses, their colours and threads, and how much thread or
// yarn each takes.
#include <array>
#include <cmath>

#include "pattern/pattern.h"

namespace pattern {

namespace {

// One skein of stranded cotton: 8 m of six strands.
constexpr double SKEIN_MM = 8000.0;
constexpr int SKEIN_STRANDS = 6;

// A full cross stitch on fabric of count C goes over a square of side 25.4 / C mm twice
// diagonally on the front and twice along a side on the back: (2 + 2 * sqrt 2) sides.
// The last 10% are the thread's ends, run under on starting and finishing each length.
constexpr double SIDES_PER_STITCH = 2.0 + 2.0 * 1.4142135623730951;
constexpr double ENDS_ALLOWANCE = 1.10;

} // namespace

bool white_on(chart::Rgb background) {
    // Relative luminance of sRGB; the symbol takes whichever of black and white contrasts
    // more with it.
    const auto linear = [](uint8_t v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double y = 0.2126 * linear(background.r) + 0.7152 * linear(background.g) +
                     0.0722 * linear(background.b);
    return (1.05 / (y + 0.05)) > ((y + 0.05) / 0.05);
}

double strand_mm_per_stitch(double fabric_count) {
    return SIDES_PER_STITCH * (25.4 / fabric_count) * ENDS_ALLOWANCE;
}

double skeins_for(long stitches, double fabric_count, int strands) {
    const double strand_mm =
        static_cast<double>(stitches) * strand_mm_per_stitch(fabric_count) * strands;
    return strand_mm / (SKEIN_MM * SKEIN_STRANDS);
}

double yarn_metres_for(long stitches, double cm_per_stitch) {
    return static_cast<double>(stitches) * cm_per_stitch / 100.0 * 1.10;
}

std::vector<Key_line> key_lines(const chart::Chart& chart) {
    std::array<long, 256> counts{};
    for (const uint8_t s : chart.stitches)
        ++counts[s];
    std::vector<Key_line> lines;
    for (int k = 1; k <= chart::SYMBOLS; ++k) {
        if (counts[k] == 0) continue;
        Key_line line;
        line.symbol = k;
        line.rgb = chart::symbol_rgb(chart, k);
        line.stitches = counts[k];
        if (chart.key[k]) {
            line.brand = chart.key[k]->brand;
            line.code = chart.key[k]->code;
            line.name = chart.key[k]->name;
        }
        lines.push_back(line);
    }
    return lines;
}

std::optional<std::string> check_options(const Options& o) {
    if (!(o.cell_mm >= MIN_CELL_MM && o.cell_mm <= MAX_CELL_MM))
        return "--cell must be between 2 and 20 mm";
    if (o.strands < 1 || o.strands > SKEIN_STRANDS) return "--strands must be between 1 and 6";
    if (o.fabric_count && !(*o.fabric_count >= 1.0 && *o.fabric_count <= 100.0))
        return "--fabric must be a count between 1 and 100";
    if (o.yarn_per_stitch_cm && !(*o.yarn_per_stitch_cm > 0.0 && *o.yarn_per_stitch_cm <= 100.0))
        return "--yarn-per-stitch must be more than 0 and at most 100 cm";
    return std::nullopt;
}

} // namespace pattern
