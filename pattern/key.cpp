// The key: which symbols the chart uses, their colours and threads, and how much thread or
// yarn each takes.
#include <algorithm>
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

long whole_skeins(double stitches, double fabric_count, int strands) {
    return std::max(1L,
                    static_cast<long>(std::ceil(skeins_for(stitches, fabric_count, strands) - 1e-9)));
}

namespace {

// Where a line stands in number order: threads by brand, then their numbers as numbers,
// then codes that are not numbers (Blanc, Ecru) as text; symbols without a thread last.
struct Number_place {
    bool no_thread;
    std::string brand;
    bool not_a_number;
    unsigned long long value;
    std::string code;
    auto operator<=>(const Number_place&) const = default;
};

Number_place number_place(const Key_line& l) {
    Number_place p{l.brand.empty() && l.code.empty(), l.brand, true, 0, l.code};
    if (!l.code.empty() && l.code.size() < 19 &&
        std::all_of(l.code.begin(), l.code.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        p.not_a_number = false;
        p.value = std::stoull(l.code);
    }
    return p;
}

} // namespace

std::vector<Key_line> ordered_key(const chart::Chart& chart, const Options& options) {
    std::vector<Key_line> lines = key_lines(chart);
    for (Key_line& l : lines) {
        const int own = chart.extras.strands[static_cast<size_t>(l.symbol)];
        l.strands = own > 0 ? own : options.strands;
    }
    switch (options.key_order) {
    case Key_order::number:
        std::stable_sort(lines.begin(), lines.end(), [](const Key_line& a, const Key_line& b) {
            return number_place(a) < number_place(b);
        });
        break;
    case Key_order::symbol:
        break; // key_lines gives them by index
    case Key_order::count:
        std::stable_sort(lines.begin(), lines.end(), [](const Key_line& a, const Key_line& b) {
            return a.stitches + a.part_stitches > b.stitches + b.part_stitches;
        });
        break;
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
    if (characters_in(o.title) > MAX_TITLE)
        return out_of_range(Option::title, 1, static_cast<double>(MAX_TITLE));
    return std::nullopt;
}

std::size_t characters_in(std::string_view text) {
    std::size_t n = 0;
    for (char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

} // namespace pattern
