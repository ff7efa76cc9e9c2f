// The order in which colours get symbols, checked against the screen font's glyphs.
#include "import/symbol_choice.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>

#include "chart/symbols.h"
#include "platform/font_tables.h"

namespace {

int dots_apart(int k1, int k2) {
    const uint8_t* a = font_tables::bitmap_rows[chart::symbol_code(k1)];
    const uint8_t* b = font_tables::bitmap_rows[chart::symbol_code(k2)];
    int d = 0;
    for (int row = 0; row < 8; ++row)
        d += std::popcount(static_cast<unsigned>(a[row] ^ b[row]));
    return d;
}

TEST(SymbolOrder, EveryIndexOnce) {
    const auto& order = import::symbol_order();
    ASSERT_EQ(order.size(), 253u);
    std::set<int> seen(order.begin(), order.end());
    // 253 distinct values with lowest 1 and highest 253 leave no room for a gap or a repeat.
    EXPECT_EQ(seen.size(), 253u);
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 253);
}

TEST(SymbolOrder, PlainCharactersFirst) {
    const auto& order = import::symbol_order();
    std::string first;
    for (int i = 0; i < 8; ++i)
        first += chart::symbol_utf8(order[i]);
    EXPECT_EQ(first, "X~\u25CBL\u221A=\u2193\u266A");
}

// The order is chosen at the printed size (tests/pattern/distinct_test.cpp); on the screen
// the first forty still differ in at least 7 of their 64 dots (X and K the nearest).
TEST(SymbolOrder, TheFirstFortyAreEasyToTellApartOnTheScreenToo) {
    const auto& order = import::symbol_order();
    for (int i = 0; i < 40; ++i)
        for (int j = i + 1; j < 40; ++j)
            EXPECT_GE(dots_apart(order[i], order[j]), 7)
                << chart::symbol_utf8(order[i]) << " and " << chart::symbol_utf8(order[j]);
}

} // namespace
