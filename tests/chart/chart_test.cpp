// The chart value: blank charts and the colour each symbol stands for.
#include "chart/chart.h"

#include <gtest/gtest.h>

#include "chart/ega.h"

namespace {

TEST(EgaColours, EachComponentFromItsTwoBits) {
    struct Case {
        int ega;
        chart::Rgb rgb;
    } cases[] = {
        {0, {0, 0, 0}},     {63, {255, 255, 255}}, {4, {170, 0, 0}},   {36, {255, 0, 0}},
        {20, {170, 85, 0}}, {7, {170, 170, 170}},  {56, {85, 85, 85}}, {1, {0, 0, 170}},
        {9, {0, 0, 255}},   {18, {0, 255, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chart::rgb_of_ega(c.ega), c.rgb) << c.ega;
}

TEST(SymbolColour, TheKeysColourWinsOverTheScreenColour) {
    chart::Chart c = chart::blank_chart(2, 1);
    c.key[2] = chart::Thread{"DMC", "321", "Red", {227, 29, 66}};
    EXPECT_EQ(chart::symbol_rgb(c, 2), (chart::Rgb{227, 29, 66}));
    // Symbol 3 has no key entry: it is drawn in palette entry 3, EGA colour 3 at start.
    EXPECT_EQ(chart::symbol_rgb(c, 3), (chart::Rgb{0, 170, 170}));
    c.palette[3] = 36;
    EXPECT_EQ(chart::symbol_rgb(c, 3), (chart::Rgb{255, 0, 0}));
    c.symbol_colors[3] = 15; // the black of the lines
    EXPECT_EQ(chart::symbol_rgb(c, 3), (chart::Rgb{0, 0, 0}));
}

TEST(BlankChart, EmptyStitchesAndTheDefaultSymbolColours) {
    const chart::Chart c = chart::blank_chart(3, 2);
    EXPECT_EQ(c.stitches, std::vector<uint8_t>(6, 0));
    EXPECT_EQ(c.symbol_colors[1], 1);
    EXPECT_EQ(c.symbol_colors[14], 14);
    EXPECT_EQ(c.symbol_colors[15], 1);
    EXPECT_FALSE(c.has_key());
}

} // namespace
