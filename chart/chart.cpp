// The chart value.
#include "chart/chart.h"

#include "chart/ega.h"

namespace chart {

// The remainder wraps the count: symbol 14 gets 14, 15 gets 1 again. Palette entries 0 and 15 are
// never handed out for k of 1 or more.
int default_symbol_color(int k) {
    return (k - 1) % 14 + 1;
}

Chart blank_chart(int width, int height) {
    Chart c;
    c.width = width;
    c.height = height;
    c.stitches.assign(static_cast<size_t>(width) * height, 0);
    for (int k = 1; k <= SYMBOLS; ++k)
        c.symbol_colors[k] = static_cast<uint8_t>(default_symbol_color(k));
    return c;
}

Rgb symbol_rgb(const Chart& chart, int k) {
    if (k >= 1 && k <= SYMBOLS && chart.key[k]) return chart.key[k]->rgb;
    // Only the key lookup checks k, so k must still index symbol_colors (0..253). The remainder
    // keeps an entry above 15 inside the palette: 17 reads entry 1.
    return rgb_of_ega(chart.palette[chart.symbol_colors[k] % PALETTE_SIZE]);
}

bool Chart::has_key() const {
    for (const auto& entry : key)
        if (entry) return true;
    return false;
}

bool Chart::has_key_block() const {
    return has_key() || pattern != Pattern_settings{};
}

} // namespace chart
