// The stitch values of a chart written as a picture file that shows its threads.
#include "chart/picture_colours.h"

#include <algorithm>
#include <array>
#include <vector>

#include "chart/ega.h"

namespace chart {

Chart picture_of(const Chart& chart, const Colour_distance& distance) {
    // The entries 1..14 that F1 shows as this palette has them.
    std::vector<int> entries;
    std::vector<Rgb> entry_rgb;
    for (int p = 1; p <= 14; ++p)
        if (settable_ega_color(chart.palette[p]) || chart.palette[p] == START_PALETTE[p]) {
            entries.push_back(p);
            entry_rgb.push_back(rgb_of_ega(chart.palette[p]));
        }
    // The stitch values each entry still has free, the plainest first: 15 is drawn in
    // entry 1 but is entry 15 (black) in the colour table, so it comes last.
    std::array<std::vector<int>, PALETTE_SIZE> free_values;
    for (int v = SYMBOLS; v >= 1; --v)
        if (v != 15) free_values[default_symbol_color(v)].push_back(v);
    free_values[1].insert(free_values[1].begin(), 15);

    std::array<bool, SYMBOLS + 1> used{};
    for (uint8_t s : chart.stitches)
        if (s >= 1 && s <= SYMBOLS) used[s] = true;
    std::array<uint8_t, SYMBOLS + 1> value_of{};
    for (int k = 1; k <= SYMBOLS; ++k) {
        if (!used[k]) continue;
        int wanted = chart.symbol_colors[k] & 0x0F;
        if (std::find(entries.begin(), entries.end(), wanted) == entries.end() ||
            free_values[wanted].empty()) {
            // The nearest entry, by the symbol's own colour, that has a value left.
            const Rgb colour = symbol_rgb(chart, k);
            double best = 1e9;
            for (size_t i = 0; i < entries.size(); ++i) {
                if (free_values[entries[i]].empty()) continue;
                const double d = distance(colour, entry_rgb[i]);
                if (d < best) best = d, wanted = entries[i];
            }
        }
        if (free_values[wanted].empty()) continue; // more symbols than values
        value_of[k] = static_cast<uint8_t>(free_values[wanted].back());
        free_values[wanted].pop_back();
    }
    Chart picture = blank_chart(chart.width, chart.height);
    picture.palette = chart.palette;
    for (size_t i = 0; i < chart.stitches.size(); ++i) {
        const uint8_t s = chart.stitches[i];
        picture.stitches[i] = s >= 1 && s <= SYMBOLS ? value_of[s] : 0;
    }
    return picture;
}

} // namespace chart
