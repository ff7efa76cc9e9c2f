// The key's colours, counts and amounts.
#include <gtest/gtest.h>

#include <cmath>

#include "pattern/fixtures.h"
#include "pattern/pattern.h"

namespace {

using pattern_fixtures::two_halves;

// Stitches that one skein (8 m of six strands, all of it used) gives with two strands, as
// stitchers' tables publish them for full cross stitches on Aida of that count.
struct Published {
    double count;
    double stitches_per_skein;
};
// The fraction 1 / skeins_for(1, count, 2) must come within 5% of these figures, so 2375 to 2625
// stitches at 14 count pass.
constexpr Published PUBLISHED[] = {{14, 2500}, {18, 3300}};

TEST(PatternAmounts, ThreadPerStitchMatchesPublishedSkeinYields) {
    for (const Published& p : PUBLISHED) {
        // skeins_for returns a fraction of a skein, not a rounded number, so the inverse for a
        // single stitch is the yield of a whole skein.
        const double per_skein = 1.0 / pattern::skeins_for(1, p.count, 2);
        EXPECT_NEAR(per_skein, p.stitches_per_skein, 0.05 * p.stitches_per_skein)
            << "count " << p.count;
    }
}

TEST(PatternAmounts, ThreadScalesWithStrandsAndStitchSize) {
    // Three strands take half as much again as two; coarser fabric, longer stitches.
    EXPECT_NEAR(pattern::skeins_for(1000, 14, 3), 1.5 * pattern::skeins_for(1000, 14, 2), 1e-12);
    // Half the count means stitches twice as long, so 11 count needs exactly twice the thread of
    // 22 count for each stitch.
    EXPECT_NEAR(pattern::strand_mm_per_stitch(11) / pattern::strand_mm_per_stitch(22), 2.0, 1e-12);
}

TEST(PatternAmounts, YarnHasTenPercentToSpare) {
    // 1000 stitches of 2.5 cm are 25 m, and a tenth more makes 27.5 m.
    EXPECT_NEAR(pattern::yarn_metres_for(1000, 2.5), 27.5, 1e-9);
    EXPECT_EQ(pattern::yarn_metres_for(0, 2.5), 0.0);
}

// The result is true where the symbol has to be white. Both black and a dark blue need that, while
// white and a light yellow take dark ink.
TEST(PatternColours, SymbolInkContrastsWithTheCell) {
    EXPECT_TRUE(pattern::white_on({0, 0, 0}));
    EXPECT_TRUE(pattern::white_on({0, 0, 170}));
    EXPECT_FALSE(pattern::white_on({255, 255, 255}));
    EXPECT_FALSE(pattern::white_on({255, 255, 85}));
}

TEST(PatternKey, LinesListEverySymbolUsedWithItsCount) {
    const chart::Chart c = two_halves();
    const auto lines = pattern::key_lines(c);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].symbol, 1);
    EXPECT_EQ(lines[0].code, "310");
    // Each half is 15 columns wide, and the empty row 5 leaves 23 of the 24 rows.
    EXPECT_EQ(lines[0].stitches, 15 * 23);
    // The 4 x 3 block of symbol 3 lies wholly in the right half, so its 12 stitches come off
    // symbol 2: 345 - 12 = 333.
    EXPECT_EQ(lines[1].stitches, 15 * 23 - 12);
    EXPECT_EQ(lines[2].symbol, 3);
    // Symbol 3 has stitches but no thread in the chart's key, so it still gets a line, with the
    // brand left empty.
    EXPECT_EQ(lines[2].brand, "");
    EXPECT_EQ(lines[2].stitches, 12);
}

TEST(PatternOptions, OutOfRangeOptionsAreFoundWithTheirRange) {
    struct Case {
        pattern::Options options;
        pattern::Option option;
        double minimum, maximum;
    };
    using pattern::Option;
    // Each case starts from default options and puts one field out of range, so the option
    // reported can only be that one. Both ends are tried for cell_mm and strands.
    std::vector<Case> cases(7);
    cases[0] = {{}, Option::cell_mm, 2, 20};
    cases[0].options.cell_mm = 1.9;
    cases[1] = {{}, Option::cell_mm, 2, 20};
    cases[1].options.cell_mm = 25;
    cases[2] = {{}, Option::strands, 1, 6};
    cases[2].options.strands = 7;
    cases[3] = {{}, Option::strands, 1, 6};
    cases[3].options.strands = 0;
    cases[4] = {{}, Option::fabric_count, 1, 100};
    cases[4].options.fabric_count = 0;
    cases[5] = {{}, Option::yarn_per_stitch_cm, 0, 100};
    cases[5].options.yarn_per_stitch_cm = -1;
    cases[6] = {{}, Option::title, 1, 200};
    // One character more than the maximum of 200.
    cases[6].options.title = std::string(201, 't');
    for (const Case& c : cases) {
        const auto bad = pattern::check_options(c.options);
        ASSERT_TRUE(bad.has_value());
        EXPECT_EQ(bad->code, pattern::Error_code::option_out_of_range);
        EXPECT_EQ(bad->option, c.option);
        EXPECT_EQ(bad->minimum, c.minimum);
        EXPECT_EQ(bad->maximum, c.maximum);
    }
    // The defaults must pass, or the cases above could fail for a reason other than the field they
    // change.
    EXPECT_FALSE(pattern::check_options(pattern::Options{}).has_value());
}

} // namespace
