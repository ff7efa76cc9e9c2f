// Small charts for the pattern tests, made stitch by stitch so that every count is known.
#pragma once

#include "chart/chart.h"

namespace pattern_fixtures {

inline chart::Chart empty_chart(int width, int height) {
    chart::Chart c;
    c.width = width;
    c.height = height;
    c.stitches.assign(static_cast<size_t>(width) * height, 0);
    for (int k = 1; k <= chart::SYMBOLS; ++k)
        c.symbol_colors[k] = static_cast<uint8_t>(1 + (k - 1) % 14);
    return c;
}

inline chart::Thread dmc(const char* code, const char* name, chart::Rgb rgb) {
    return chart::Thread{"DMC", code, name, rgb};
}

// 30 stitches by 24 rows: the left half symbol 1 (DMC 310, black), the right half symbol 2
// (DMC 666, red), a 4 x 3 block of symbol 3 with no key entry (its screen colour) at
// columns 20..23, rows 2..4, and row 5 left empty across the whole width.
inline chart::Chart two_halves() {
    chart::Chart c = empty_chart(30, 24);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            c.at(x, y) = x < 15 ? 1 : 2;
    for (int y = 2; y <= 4; ++y)
        for (int x = 20; x <= 23; ++x)
            c.at(x, y) = 3;
    for (int x = 0; x < c.width; ++x)
        c.at(x, 5) = 0;
    c.key[1] = dmc("310", "Black", {0, 0, 0});
    c.key[2] = dmc("666", "Bright Red", {227, 29, 66});
    return c;
}

} // namespace pattern_fixtures
