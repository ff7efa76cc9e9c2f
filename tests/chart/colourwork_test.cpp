// The stranded rules of a row, the areas of a chart and its bobbins in knitting order.
#include "chart/colourwork.h"

#include <gtest/gtest.h>

namespace {

using chart::Stranded_rules;

// A row typed as text: a letter a symbol (a = 1), '.' an empty stitch.
std::vector<uint8_t> row_of(std::string_view text) {
    std::vector<uint8_t> out;
    for (char c : text)
        out.push_back(c == '.' ? 0 : static_cast<uint8_t>(c - 'a' + 1));
    return out;
}

chart::Chart chart_of(const std::vector<std::string>& rows) {
    chart::Chart c =
        chart::blank_chart(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y) {
        auto r = row_of(rows[y]);
        std::copy(r.begin(), r.end(), c.stitches.begin() + y * c.width);
    }
    return c;
}

struct Rule_case {
    const char* row;
    Stranded_rules rules;
    bool keeps;
};

class RowRules : public testing::TestWithParam<Rule_case> {};

TEST_P(RowRules, JudgesTheRow) {
    const Rule_case& c = GetParam();
    EXPECT_EQ(chart::row_keeps_rules(row_of(c.row), c.rules), c.keeps)
        << c.row << " N " << c.rules.per_row << " F " << c.rules.max_run
        << (c.rules.round ? " round" : " flat");
}

const Rule_case rule_cases[] = {
    {"aaaaaaaaaa", {2, 3, false}, true}, // one colour: no float, no limit
    {"aaaaaaaaaa", {2, 3, true}, true},
    {"aaabbbaaab", {2, 3, false}, true},
    {"aaaabbbaab", {2, 3, false}, false}, // a run of four
    {"abc", {2, 3, false}, false},        // three colours
    {"abc", {3, 1, false}, true},
    {"aabbaa", {2, 3, false}, true},
    {"aabbaa", {2, 3, true}, false}, // round: the ends join into a run of four
    {"aabbba", {2, 3, true}, true},
    {"aa.aab", {2, 2, false}, true}, // an empty stitch ends a run
    {"aa.aab", {2, 2, true}, true},
    {"aab.aa", {2, 3, true}, false}, // ...but the seam does not
    {"a.b", {1, 5, false}, false},
    {"....", {1, 1, true}, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, RowRules, testing::ValuesIn(rule_cases));

TEST(RowsOverRules, ListsTheRowsFromTheTop) {
    const chart::Chart c = chart_of({"abab", "aaaa", "abbb", "abaa", "bbba"});
    EXPECT_EQ(chart::rows_over_rules(c, {2, 2, false}), (std::vector<int>{2, 4}));
    EXPECT_EQ(chart::rows_over_rules(c, {3, 3, false}), (std::vector<int>{}));
    EXPECT_EQ(chart::rows_over_rules(c, {2, 2, true}), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(chart::rows_over_rules(c, {1, 9, false}), (std::vector<int>{0, 2, 3, 4}));
}

TEST(RowSymbols, AscendingWithoutEmpty) {
    EXPECT_EQ(chart::row_symbols(row_of("c.aac")), (std::vector<int>{1, 3}));
}

TEST(LabelAreas, StitchesTouchingAlongASideShareAnArea) {
    const chart::Chart c = chart_of({"aab", "bab", "b.a"});
    const chart::Areas areas = chart::label_areas(c.width, c.height, c.stitches);
    EXPECT_EQ(areas.count, 4);
    EXPECT_EQ(areas.label, (std::vector<int>{0, 0, 1, 2, 0, 1, 2, -1, 3}));
}

// Knitting starts at the bottom right; a flat piece turns at each row's end, a round one
// goes on from the right again.
TEST(Bobbins, NumberedInKnittingOrderWithTheirRowsAndStitches) {
    const chart::Chart c = chart_of({"ccdd", "abbb", "aabb"});
    const auto flat = chart::bobbins(c, false);
    ASSERT_EQ(flat.size(), 4u);
    EXPECT_EQ(flat[0].symbol, 2); // b, met first at the bottom right
    EXPECT_EQ(flat[0].stitches, 5);
    EXPECT_EQ(flat[0].first_x, 3);
    EXPECT_EQ(flat[0].first_y, 2);
    EXPECT_EQ(flat[0].top_row, 1);
    EXPECT_EQ(flat[0].bottom_row, 2);
    EXPECT_EQ(flat[1].symbol, 1);
    EXPECT_EQ(flat[1].stitches, 3);
    EXPECT_EQ(flat[1].first_x, 1);
    // The top row is worked from the right flat (third row): d before c.
    EXPECT_EQ(flat[2].symbol, 4);
    EXPECT_EQ(flat[3].symbol, 3);
    EXPECT_EQ(flat[3].number, 4);
    EXPECT_EQ(flat[3].first_x, 1);
    EXPECT_EQ(flat[3].top_row, 0);

    const chart::Chart two = chart_of({"ab", "cc"});
    EXPECT_EQ(chart::bobbins(two, false)[1].symbol, 1); // second row from the left: a first
    EXPECT_EQ(chart::bobbins(two, true)[1].symbol, 2);  // round: from the right, b first
}

TEST(BobbinsPerRow, CountsTheAreasEachRowCrosses) {
    const chart::Chart c = chart_of({"abab", "aaaa", "a..a"});
    EXPECT_EQ(chart::bobbins_per_row(c), (std::vector<int>{3, 1, 1}));
}

} // namespace
