// The colour chooser (marker moves, the symbol's new colour, the screen put back) and the
// palette chooser (the sample run, scrolling limits, Enter and Esc on the palette).
#include "menus/colors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/findrow.h"
#include "menus/menus_fixture.h"
#include "shell/flags.h"
#include "shell/metrics.h"

namespace {

using menus_fixture::area_top;
using menus_fixture::palette;
using menus_fixture::screen;
using platform_testing::type_codes;

constexpr int ENTER = 13, ESC = 27, DEL = 339, UP = 328, DOWN = 336, PGUP = 329, PGDN = 337;

// ---- the sample run ----

struct Run_case {
    int top_color;
    std::vector<int> run;
};

class Samples : public ::testing::TestWithParam<Run_case> {};

TEST_P(Samples, SkipWhiteAndMultiplesOfEight) {
    int samples[14];
    fill_sample_colors(GetParam().top_color, samples);
    EXPECT_EQ(std::vector<int>(samples, samples + 14), GetParam().run);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Samples,
    ::testing::Values(
        Run_case{60, {60, 61, 62, 65, 66, 67, 68, 69, 70, 71, 73, 74, 75, 76}},
        Run_case{0, {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15}},
        Run_case{1, {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15}},
        Run_case{251, {251, 252, 253, 254, 257, 258, 259, 260, 261, 262, 263, 265, 266, 267}},
        Run_case{125, {125, 126, 129, 130, 131, 132, 133, 134, 135, 137, 138, 139, 140, 141}}));

// ---- the colour chooser ----

struct Chooser_case {
    int symbol_color;
    std::vector<int> keys;
    int new_color;
};

class Chooser : public menus_fixture::Menus, public ::testing::WithParamInterface<Chooser_case> {};

TEST_P(Chooser, GivesTheSymbolTheMarkedColour) {
    const Chooser_case& c = GetParam();
    current_symbol = 20;
    symbol_table[20].symbol_color = c.symbol_color;
    for (int k : c.keys)
        type_codes({k});
    const auto before = screen();
    Colors(1);
    EXPECT_EQ(symbol_table[20].symbol_color, c.new_color);
    EXPECT_EQ(screen(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Chooser,
    ::testing::Values(Chooser_case{5, {DOWN, DOWN, ENTER}, 7}, Chooser_case{5, {UP, ENTER}, 4},
                      Chooser_case{1, {UP, ENTER}, 14}, Chooser_case{14, {DOWN, ENTER}, 1},
                      // outside the column: the first arrow brings it in
                      Chooser_case{0, {UP, ENTER}, 14}, Chooser_case{0, {DOWN, ENTER}, 1},
                      Chooser_case{15, {UP, ENTER}, 14}, Chooser_case{15, {DOWN, ENTER}, 1},
                      Chooser_case{9, {DOWN, ESC}, 9}, Chooser_case{9, {UP, DEL}, 9},
                      Chooser_case{0, {ENTER}, 0}));

using Marker = menus_fixture::Menus;

// Dark pixels (the marker) beside bar `position` of the chooser in a screenshot.
int marker_pixels(const test_support::Picture& p, int position) {
    const int x = 34 * text_2_width + 10, y = area_top() + position * text_2_height + 13;
    // Only the part inside the box: around it lies the chart's own dark background.
    return p.count(0x000000, x, y, 35 * text_2_width + 10, y + 4);
}

TEST_F(Marker, OutsideTheColumnForColours0And15) {
    current_symbol = 20;
    for (int color : {0, 15, 6}) {
        symbol_table[20].symbol_color = color;
        const std::string shot = test_support::make_temp_dir("menus_shot") + "/colors.png";
        platform_testing::load_script("shot " + shot + "\nkey Up\nshot " + shot + ".2\nkey Esc\n");
        Colors(1);
        test_support::Picture first, second;
        ASSERT_TRUE(test_support::read_png(shot, &first));
        ASSERT_TRUE(test_support::read_png(shot + ".2", &second));
        EXPECT_GT(marker_pixels(first, color), 0) << color;
        const int after_up = color <= 1 ? 14 : color - 1;
        EXPECT_EQ(marker_pixels(second, color), 0) << color;
        EXPECT_GT(marker_pixels(second, after_up), 0) << color;
        platform_testing::reset_input();
    }
}

// ---- the palette chooser ----

struct Palette_case {
    int entry_color; // colour number of the entry being edited
    std::vector<int> keys;
    int chosen; // the entry's colour number afterwards
};

class Palette_chooser : public menus_fixture::Menus,
                        public ::testing::WithParamInterface<Palette_case> {};

TEST_P(Palette_chooser, SetsOnlyTheEditedEntry) {
    const Palette_case& c = GetParam();
    setpalette(3, c.entry_color);
    auto expected = palette();
    expected[3] = c.chosen;
    for (int k : c.keys)
        type_codes({k});
    const auto before = screen();
    Color_palette(3);
    EXPECT_EQ(palette(), expected);
    EXPECT_EQ(getactivepage(), active_page);
    EXPECT_EQ(getvisualpage(), active_page);
    EXPECT_EQ(screen(), before); // the dialog used the spare page
}

INSTANTIATE_TEST_SUITE_P(Keys, Palette_chooser,
                         ::testing::Values(Palette_case{60, {ENTER}, 60},
                                           Palette_case{60, {DOWN, DOWN, DOWN, ENTER}, 65},
                                           Palette_case{60, {DOWN, DOWN, DOWN, ESC}, 60},
                                           Palette_case{60, {DOWN, DEL}, 60},
                                           // the marker on the last bar: the run scrolls by one
                                           Palette_case{60,
                                                        [] {
                                                            std::vector<int> k(13, DOWN);
                                                            k.push_back(ENTER);
                                                            return k;
                                                        }(),
                                                        76},
                                           Palette_case{60,
                                                        [] {
                                                            std::vector<int> k(14, DOWN);
                                                            k.push_back(ENTER);
                                                            return k;
                                                        }(),
                                                        77},
                                           Palette_case{240, {PGDN, ENTER}, 251},
                                           Palette_case{240, {PGDN, PGDN, ENTER}, 251},
                                           Palette_case{20, {PGDN, ENTER}, 34},
                                           Palette_case{20, {PGUP, ENTER}, 6},
                                           Palette_case{1, {UP, ENTER}, 1},
                                           Palette_case{2, {UP, ENTER}, 1},
                                           Palette_case{0, {ENTER}, 1}));

TEST_F(Palette_chooser, EscLeavesEverySampleEntryAsItWas) {
    const auto before = palette();
    type_codes({PGDN, DOWN, DOWN, UP, ESC});
    Color_palette(7);
    EXPECT_EQ(palette(), before);
}

TEST_F(Palette_chooser, SecondUseOpensThePaletteChooserAndStaysOpen) {
    setpalette(2, 20);
    setpalette(4, 33);
    // Colour chooser on the symbol's colour 1: down to 2, Enter, palette chooser picks
    // its third sample; down to 3, down to 4, Enter, Esc in the palette chooser; Esc.
    current_symbol = 20;
    symbol_table[20].symbol_color = 1;
    type_codes({DOWN, ENTER, DOWN, DOWN, ENTER, DOWN, DOWN, ENTER, ESC, ESC});
    const auto before = screen();
    Colors(2);
    EXPECT_EQ(palette()[2], 22);
    EXPECT_EQ(palette()[4], 33);
    EXPECT_EQ(symbol_table[20].symbol_color, 1);
    EXPECT_EQ(screen(), before);
}

// The two titles, seen in the program's own screenshots: the colour chooser's at
// (2 w + 10, 10), the palette chooser's at (152, 10), in the grid area. Each title's
// first lit pixel on its box, relative to where its text starts, is the same.
TEST(Choosers, DrawTheirTitlesWhereTheyBelong) {
    const std::string dir = test_support::make_ready_dir("choosers");
    auto run =
        test_support::run_program(dir, "key Alt-E\nkey Up\nkey Up\nkey Up\nkey Up\nkey Enter\n"
                                       "shot colours.png\nkey Esc\n"
                                       "key Alt-E\nkey Up\nkey Up\nkey Up\nkey Enter\nkey Enter\n"
                                       "shot palette.png\nkey Esc\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << run.output;
    // The first column right of the box's edge x_box with a pixel unlike the box in the
    // title's rows (10 to 17 of the grid area, which starts at row 17).
    auto title_start = [](const test_support::Picture& p, int x_box) {
        const int top = 17 + 10;
        for (int x = x_box + 1; x < x_box + 30; ++x)
            for (int y = top; y < top + 8; ++y)
                if (p.at(x, y) != p.at(x_box + 1, y)) return x;
        return -1;
    };
    test_support::Picture colours, palette;
    ASSERT_TRUE(test_support::read_png(dir + "/colours.png", &colours));
    ASSERT_TRUE(test_support::read_png(dir + "/palette.png", &palette));
    const int w = 6; // the small font's cell width on this screen
    const int bearing = title_start(colours, 10) - (2 * w + 10);
    ASSERT_GE(bearing, 0);
    EXPECT_EQ(title_start(palette, 150), 152 + bearing);
}

} // namespace
