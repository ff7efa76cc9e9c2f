// How well the symbols stand apart at the printed size: the converter's symbol order is the
// order of the measure, and no chart short of the last few dozen symbols holds two that a
// stitcher confuses.
#include "pattern/distinct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "chart/chart.h"
#include "chart/symbols.h"
#include "import/symbol_choice.h"

namespace {

const std::vector<pattern::Symbol_image>& images() {
    static const std::vector<pattern::Symbol_image> made = [] {
        pattern::Error error{};
        return pattern::symbol_images(&error);
    }();
    return made;
}

double distance(int a, int b) {
    return pattern::symbol_distance(images()[static_cast<size_t>(a)],
                                    images()[static_cast<size_t>(b)]);
}

TEST(Distinct, TheMeasureIsZeroForTheSameSymbolAndGrowsWithTheDifference) {
    ASSERT_EQ(images().size(), 254u);
    const auto index = [](char c) { return c - 0x20; }; // symbols 1..94 show 0x21..0x7E
    EXPECT_EQ(distance(index('X'), index('X')), 0.0);
    EXPECT_LT(distance(index('O'), index('0')), distance(index('O'), index('X')));
    // Mirror images ("/" and "\") share little ink: the confusable groups name them.
    EXPECT_LT(distance(index('x'), index('X')), distance(index('x'), index('#')));
    for (int k = 1; k <= chart::SYMBOLS; ++k)
        EXPECT_GT(distance(k, 0), 0.99) << "symbol " << k << " prints some ink";
}

TEST(Distinct, TheSymbolOrderIsTheOrderOfTheMeasure) {
    const std::vector<int>& plain = import::plain_symbols();
    EXPECT_EQ(pattern::distinct_order(plain, images()), plain);
    // Each symbol's distance to the nearest of those before it, the figures of the order.
    double least16 = 1, least40 = 1;
    for (size_t i = 1; i < 40; ++i) {
        double nearest = 1;
        for (size_t j = 0; j < i; ++j)
            nearest = std::min(nearest, distance(plain[i], plain[j]));
        if (i < 16) least16 = std::min(least16, nearest);
        least40 = std::min(least40, nearest);
    }
    std::printf("[ distinct ] nearest earlier symbol at least %.3f apart in the first 16, %.3f "
                "in the first 40 (share of their ink that differs)\n",
                least16, least40);
    EXPECT_GE(least16, 0.4);
    EXPECT_GE(least40, 0.3);
}

TEST(Distinct, NoChartOfUpTo200ColoursHoldsTwoSymbolsAStitcherConfuses) {
    const std::vector<int>& order = import::symbol_order();
    std::set<int> groups;
    size_t clean = 0;
    while (clean < order.size()) {
        const int g = chart::confusable_group(order[clean]);
        if (g != 0 && !groups.insert(g).second) break;
        ++clean;
    }
    std::printf("[ distinct ] the first %zu symbols hold no confusable pair\n", clean);
    EXPECT_GE(clean, 200u);
    // The pairs the old order gave a small chart: O and ○, / and \ .
    const auto position = [&](char32_t c) {
        for (size_t i = 0; i < order.size(); ++i)
            if (chart::symbol_unicode(order[i]) == c) return i;
        return order.size();
    };
    EXPECT_GE(std::max(position(U'O'), position(U'\u25CB')), clean);
    EXPECT_GE(std::max(position(U'/'), position(U'\\')), clean);
}

} // namespace
