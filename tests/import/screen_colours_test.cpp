// The screen palette chosen for a chart's threads, in the EGA colours a chart's palette
// can hold.
#include "import/screen_colours.h"

#include <gtest/gtest.h>

#include "chart/ega.h"
#include "import/picture.h"

namespace {

// Of the 64 possible values 55 can be set, so nine are refused. The second loop pins five of those
// nine by value.
TEST(EgaRgb, SettableColoursAreThoseTheReaderStores) {
    int settable = 0;
    for (int v = 0; v < 64; ++v)
        settable += chart::settable_ega_color(v);
    EXPECT_EQ(settable, 55);
    for (int v : {0, 8, 16, 56, 63})
        EXPECT_FALSE(chart::settable_ega_color(v)) << v;
}

// Takes the list by value so that a braced list of one colour can be passed, as the last test does
// with lab_of({c})[0].
std::vector<import::Lab> lab_of(std::vector<chart::Rgb> rgb) {
    return import::lab_from_srgb(rgb);
}

TEST(ScreenColours, ThreadsThatAreScreenColoursGetThemExactly) {
    import::start_vips("test");
    // Each thread is built from an EGA value, so an exact match exists and the RGB values can be
    // compared without a tolerance.
    std::vector<chart::Rgb> rgb = {chart::rgb_of_ega(4), chart::rgb_of_ega(2),
                                   chart::rgb_of_ega(57), chart::rgb_of_ega(62)};
    auto s = import::choose_screen_colours(lab_of(rgb));
    ASSERT_EQ(s.entry_of.size(), 4u);
    for (size_t i = 0; i < rgb.size(); ++i) {
        int entry = s.entry_of[i];
        // Only entries 1 to 14 may hold these threads, because 0 and 15 are fixed to the
        // background and the lines.
        ASSERT_GE(entry, 1);
        ASSERT_LE(entry, 14);
        EXPECT_EQ(chart::rgb_of_ega(s.palette[entry]), rgb[i]) << i;
    }
    EXPECT_EQ(s.palette[0], 63) << "the white background stays";
    EXPECT_EQ(s.palette[15], 0) << "the black lines stay";
}

// A thread chosen later gets the entry the converter would have drawn it in.
TEST(ScreenColours, ANewThreadTakesTheEntryTheConverterGivesItsColour) {
    import::start_vips("test");
    std::vector<chart::Rgb> rgb = {{5, 5, 8}, {200, 30, 30}, {30, 200, 60}, {250, 240, 40}};
    // The ramp runs from (0, 90, 255) to (220, 90, 35). With the four colours above it makes 16
    // threads for the 14 entries between background and black, so there are too many to give each
    // its own.
    for (int i = 0; i < 12; ++i)
        rgb.push_back({static_cast<uint8_t>(i * 20), 90, static_cast<uint8_t>(255 - i * 20)});
    auto s = import::choose_screen_colours(lab_of(rgb));
    for (size_t i = 0; i < rgb.size(); ++i)
        EXPECT_EQ(import::nearest_screen_entry(s.palette, rgb[i]), s.entry_of[i]) << i;
    // On the start-up palette: black in the black entry, a screen colour in its own.
    EXPECT_EQ(import::nearest_screen_entry(chart::START_PALETTE, {0, 0, 0}), 15);
    // Looks the entry up and compares the value it holds, so the test does not depend on where
    // colour 4 sits in the start-up palette.
    EXPECT_EQ(chart::START_PALETTE[import::nearest_screen_entry(chart::START_PALETTE,
                                                                chart::rgb_of_ega(4))],
              4);
}

TEST(ScreenColours, BlackThreadsUseTheBlackEntryAndEveryEntryIsSettable) {
    import::start_vips("test");
    std::vector<chart::Rgb> rgb = {{5, 5, 8}, {200, 30, 30}};
    for (int i = 0; i < 30; ++i)
        rgb.push_back({static_cast<uint8_t>(i * 8), static_cast<uint8_t>(255 - i * 8), 90});
    auto s = import::choose_screen_colours(lab_of(rgb));
    EXPECT_EQ(s.entry_of[0], 15);
    // An entry passes with a settable value, or with its start-up value unchanged even if that
    // value is not settable.
    for (int e = 1; e <= 14; ++e)
        EXPECT_TRUE(chart::settable_ega_color(s.palette[e]) ||
                    s.palette[e] == chart::START_PALETTE[e])
            << e;
    // Each colour is drawn in the entry nearest to it.
    for (size_t i = 0; i < rgb.size(); ++i) {
        auto mine = lab_of({chart::rgb_of_ega(s.palette[s.entry_of[i]])})[0];
        auto own = lab_of({rgb[i]})[0];
        // Entry 0, the background, is left out of the comparison, while the black entry 15 takes
        // part.
        for (int e = 1; e <= 15; ++e) {
            auto other = lab_of({chart::rgb_of_ega(s.palette[e])})[0];
            // The small tolerance lets two entries at the same distance tie without failing on
            // rounding.
            EXPECT_LE(import::delta_e_2000(own, mine), import::delta_e_2000(own, other) + 1e-9)
                << "colour " << i << " entry " << e;
        }
    }
}

} // namespace
