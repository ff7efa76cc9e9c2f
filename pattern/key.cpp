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

double skeins_for(double stitches, double fabric_count, int strands) {
    const double strand_mm = stitches * strand_mm_per_stitch(fabric_count) * strands;
    return strand_mm / (SKEIN_MM * SKEIN_STRANDS);
}

double yarn_metres_for(double stitches, double cm_per_stitch) {
    return stitches * cm_per_stitch / 100.0 * 1.10;
}

std::vector<Key_line> key_lines(const chart::Chart& chart) {
    std::array<long, 256> counts{};
    for (const uint8_t s : chart.stitches)
        ++counts[s];
    const auto use = chart::thread_use(chart.extras);
    std::vector<Key_line> lines;
    for (int k = 1; k <= chart::SYMBOLS; ++k) {
        if (counts[k] == 0 && use[k].part_count == 0) continue;
        Key_line line;
        line.symbol = k;
        line.rgb = chart::symbol_rgb(chart, k);
        line.stitches = counts[k];
        line.part_count = use[k].part_count;
        line.part_stitches = use[k].part_stitches;
        if (chart.key[k]) {
            line.brand = chart.key[k]->brand;
            line.code = chart.key[k]->code;
            line.name = chart.key[k]->name;
        }
        lines.push_back(line);
    }
    return lines;
}

std::optional<Error> check_options(const Options& o) {
    auto out_of_range = [](Option option, double minimum, double maximum, bool excluded = false) {
        Error e{Error_code::option_out_of_range};
        e.option = option;
        e.minimum = minimum;
        e.maximum = maximum;
        e.minimum_excluded = excluded;
        return e;
    };
    if (!(o.cell_mm >= MIN_CELL_MM && o.cell_mm <= MAX_CELL_MM))
        return out_of_range(Option::cell_mm, MIN_CELL_MM, MAX_CELL_MM);
    if (o.strands < MIN_STRANDS || o.strands > MAX_STRANDS)
        return out_of_range(Option::strands, MIN_STRANDS, MAX_STRANDS);
    if (o.fabric_count &&
        !(*o.fabric_count >= MIN_FABRIC_COUNT && *o.fabric_count <= MAX_FABRIC_COUNT))
        return out_of_range(Option::fabric_count, MIN_FABRIC_COUNT, MAX_FABRIC_COUNT);
    if (o.yarn_per_stitch_cm &&
        !(*o.yarn_per_stitch_cm > 0.0 && *o.yarn_per_stitch_cm <= MAX_YARN_PER_STITCH_CM))
        return out_of_range(Option::yarn_per_stitch_cm, 0, MAX_YARN_PER_STITCH_CM, true);
    return std::nullopt;
}

} // namespace pattern
