// A chart as the picture file that shows its threads: each symbol's stitches take a value
// whose screen colour is the symbol's own palette entry when opening shows that entry,
// else the nearest entry by the distance given; every symbol a value of its own.
#include "chart/picture_colours.h"

#include <gtest/gtest.h>

#include <set>

#include "chart/ega.h"

namespace {

using chart::Chart;
using chart::Rgb;

double rgb_distance(Rgb a, Rgb b) {
    auto d = [](int x, int y) { return static_cast<double>((x - y) * (x - y)); };
    return d(a.r, b.r) + d(a.g, b.g) + d(a.b, b.b);
}

// The palette entry a picture value is drawn in when the picture is opened.
int entry_of(uint8_t value) {
    return value == 15 ? 1 : chart::default_symbol_color(value);
}

TEST(Picture_colours, SymbolsKeepTheirEntryOrTakeTheNearestShown) {
    Chart c = chart::blank_chart(4, 1);
    c.palette[3] = 0x24;  // red: a table can set it
    c.palette[6] = 0x3F;  // white: opening never shows it in entry 6
    c.symbol_colors[1] = 3; // shown: keeps entry 3
    c.symbol_colors[2] = 6; // not shown: the nearest entry to white
    c.symbol_colors[3] = 3; // shown too, and a value of its own
    c.stitches = {1, 2, 3, 0};
    const Chart p = chart::picture_of(c, rgb_distance);
    ASSERT_EQ(p.width, 4);
    EXPECT_EQ(p.palette, c.palette);
    EXPECT_EQ(entry_of(p.stitches[0]), 3);
    EXPECT_EQ(entry_of(p.stitches[2]), 3);
    EXPECT_NE(p.stitches[0], p.stitches[2]) << "every symbol a value of its own";
    EXPECT_EQ(p.stitches[3], 0) << "an empty stitch stays empty";
    // Entry 6 holds white, which opening does not show: the nearest shown entry to the
    // symbol's colour (white) is the palette's lightest.
    int lightest = 0;
    double best = 1e9;
    for (int e = 1; e <= 14; ++e) {
        if (e == 6) continue;
        if (!chart::settable_ega_color(c.palette[e]) && c.palette[e] != chart::START_PALETTE[e])
            continue;
        const double d = rgb_distance({255, 255, 255}, chart::rgb_of_ega(c.palette[e]));
        if (d < best) best = d, lightest = e;
    }
    EXPECT_EQ(entry_of(p.stitches[1]), lightest);
}

TEST(Picture_colours, AsManySymbolsAsValuesEachGetOne) {
    // Every symbol in the same entry: that entry's values run out and the rest go to the
    // nearest entries that still have values, none shared.
    Chart c = chart::blank_chart(chart::SYMBOLS, 1);
    for (int k = 1; k <= chart::SYMBOLS; ++k) {
        c.symbol_colors[k] = 2;
        c.stitches[k - 1] = static_cast<uint8_t>(k);
    }
    const Chart p = chart::picture_of(c, rgb_distance);
    std::set<uint8_t> values(p.stitches.begin(), p.stitches.end());
    EXPECT_EQ(values.size(), static_cast<size_t>(chart::SYMBOLS));
    EXPECT_FALSE(values.count(0));
}

} // namespace
