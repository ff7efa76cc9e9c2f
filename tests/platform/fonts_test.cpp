// The two text fonts: code page 437 order and dot order of the bitmap font, and the
// size, placement and legibility of the small stroked font.
#include "platform/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using pixels = std::vector<std::pair<int, int>>;
using pixel_set = std::set<std::pair<int, int>>;

void collect(int x, int y, void* context) {
    static_cast<pixels*>(context)->emplace_back(x, y);
}

pixels draw_small(unsigned char c, int x = 0, int y = 0) {
    pixels p;
    small_font_draw(c, x, y, collect, &p);
    return p;
}

bool dot(unsigned char c, int col, int row) {
    return (bitmap_font_glyph(c)[row] & (0x80 >> col)) != 0;
}

int dots_in(unsigned char c, int col0, int col1, int row0, int row1) {
    int n = 0;
    for (int r = row0; r <= row1; ++r)
        for (int k = col0; k <= col1; ++k)
            n += dot(c, k, r);
    return n;
}

// ---- Bitmap font ----

TEST(BitmapFont, DrawsEachSetDotOnceWithBit7Leftmost) {
    pixels p;
    bitmap_font_draw('A', 10, 20, collect, &p);
    pixel_set expected;
    for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 8; ++k)
            if (dot('A', k, r)) expected.emplace(10 + k, 20 + r);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(p.size(), expected.size());
    EXPECT_EQ(pixel_set(p.begin(), p.end()), expected);
}

TEST(BitmapFont, BoxDrawingGlyphsJoinAtTheCellEdges) {
    // Which edges of the cell each frame piece reaches: top, bottom, left, right.
    struct piece {
        unsigned char c;
        bool top, bottom, left, right;
    };
    const piece pieces[] = {
        {201, false, true, false, true}, {187, false, true, true, false},
        {200, true, false, false, true}, {188, true, false, true, false},
        {205, false, false, true, true}, {186, true, true, false, false},
    };
    for (const piece& p : pieces) {
        SCOPED_TRACE(int(p.c));
        EXPECT_EQ(dots_in(p.c, 0, 7, 0, 0) > 0, p.top);
        EXPECT_EQ(dots_in(p.c, 0, 7, 7, 7) > 0, p.bottom);
        EXPECT_EQ(dots_in(p.c, 0, 0, 0, 7) > 0, p.left);
        EXPECT_EQ(dots_in(p.c, 7, 7, 0, 7) > 0, p.right);
    }
    // The double lines run through the whole cell.
    EXPECT_EQ(dots_in(205, 0, 7, 0, 7), 16);
    for (int r = 1; r < 8; ++r)
        EXPECT_EQ(bitmap_font_glyph(186)[r], bitmap_font_glyph(186)[0]);
}

TEST(BitmapFont, ArrowsAndMarkerPointTheRightWay) {
    // The head of an arrow is its heavier half.
    EXPECT_GT(dots_in(24, 0, 7, 0, 3), dots_in(24, 0, 7, 4, 7)); // up
    EXPECT_GT(dots_in(25, 0, 7, 4, 7), dots_in(25, 0, 7, 0, 3)); // down
    EXPECT_GT(dots_in(26, 4, 7, 0, 7), dots_in(26, 0, 3, 0, 7)); // right
    EXPECT_GT(dots_in(27, 0, 3, 0, 7), dots_in(27, 4, 7, 0, 7)); // left
    // 17 is a triangle pointing left: its columns grow from the tip to the base.
    int previous = 0, tallest = 0;
    for (int k = 0; k < 8 && dots_in(17, k, k, 0, 7) > 0; ++k) {
        int height = dots_in(17, k, k, 0, 7);
        EXPECT_GE(height, previous) << "column " << k;
        previous = height, tallest = std::max(tallest, height);
    }
    EXPECT_GE(tallest, 5);
    EXPECT_EQ(dots_in(17, 0, 0, 0, 7), 1);

    const unsigned char distinct[] = {201, 205, 187, 186, 200, 188, 24, 25, 26, 27, 17};
    std::set<std::string> seen;
    for (unsigned char c : distinct)
        seen.emplace(reinterpret_cast<const char*>(bitmap_font_glyph(c)), 8);
    EXPECT_EQ(seen.size(), std::size(distinct));
}

TEST(BitmapFont, UpperHalfIsCodePage437) {
    // Accented letters carry their base letter below the accent.
    const std::pair<unsigned char, unsigned char> letters[] = {
        {130, 'e'}, {129, 'u'}, {148, 'o'}, {160, 'a'}};
    for (auto [accented, base] : letters)
        for (int r = 2; r < 8; ++r)
            EXPECT_EQ(bitmap_font_glyph(accented)[r], bitmap_font_glyph(base)[r])
                << int(accented) << " row " << r;
    // 174 and 175 are the two guillemets, mirror images of each other.
    for (int r = 0; r < 8; ++r) {
        uint8_t left = bitmap_font_glyph(174)[r], mirrored = 0;
        for (int b = 0; b < 8; ++b)
            if (left & (1 << b)) mirrored |= uint8_t(0x80 >> b);
        EXPECT_EQ(bitmap_font_glyph(175)[r], mirrored) << "row " << r;
    }
    EXPECT_GT(dots_in(175, 0, 7, 0, 7), 0);
}

// ---- Small stroked font ----

TEST(SmallFont, CapitalAFillsItsCell) {
    EXPECT_EQ(small_font_height(), 8);
    EXPECT_EQ(small_font_advance('A'), 6);
    pixels p = draw_small('A', 100, 50);
    ASSERT_FALSE(p.empty());
    auto [xmin, xmax] = std::minmax_element(p.begin(), p.end());
    auto [ymin, ymax] = std::minmax_element(p.begin(), p.end(),
                                            [](auto& a, auto& b) { return a.second < b.second; });
    EXPECT_EQ(xmin->first, 100);
    EXPECT_EQ(xmax->first, 106);
    EXPECT_EQ(ymin->second, 50); // cap top on the cell's top row
    EXPECT_EQ(ymax->second, 57); // baseline on its last row
}

TEST(SmallFont, CharactersWithoutStrokesDrawNothing) {
    for (int c : {0, 1, 17, 31, int(' '), 127, 128, 201, 255}) {
        EXPECT_TRUE(draw_small(c).empty()) << c;
        EXPECT_EQ(small_font_advance(c), c == ' ' ? 5 : 6) << c;
    }
}

TEST(SmallFont, EveryPrintableCharacterDrawsInsideItsCellOncePerPixel) {
    for (int c = 33; c <= 126; ++c) {
        SCOPED_TRACE(c);
        int advance = small_font_advance(c);
        EXPECT_GE(advance, 3);
        EXPECT_LE(advance, 10);
        pixels p = draw_small(c, 20, 30);
        ASSERT_FALSE(p.empty());
        for (auto [x, y] : p) {
            EXPECT_GE(x, 20);
            EXPECT_LE(x, 20 + advance + 1);
            EXPECT_GE(y, 30 - 1);
            EXPECT_LE(y, 30 + 10);
        }
        EXPECT_EQ(pixel_set(p.begin(), p.end()).size(), p.size());
    }
}

TEST(SmallFont, DrawingIsTheSameWhereverItIsPlaced) {
    for (int c = 33; c <= 126; ++c) {
        pixels here = draw_small(c, 0, 0), there = draw_small(c, -37, 211);
        for (auto& [x, y] : there)
            x += 37, y -= 211;
        EXPECT_EQ(here, there) << c;
        EXPECT_EQ(draw_small(c, 0, 0), here) << c;
    }
}

TEST(SmallFont, DotsStandApartFromTheirStrokes) {
    // An empty pixel row parts the dot of these from the rest of the character.
    for (unsigned char c : {':', ';', '!', '?', 'i'}) {
        pixels p = draw_small(c);
        std::set<int> rows;
        for (auto [x, y] : p)
            rows.insert(y);
        bool gap = false;
        for (int r = *rows.begin(); r < *rows.rbegin(); ++r)
            gap |= !rows.count(r);
        EXPECT_TRUE(gap) << c;
    }
    // '.' and ',' sit on the baseline like the dot of '!'.
    auto lowest = [](unsigned char c) {
        int y = -100;
        for (auto [px, py] : draw_small(c))
            y = std::max(y, py);
        return y;
    };
    EXPECT_EQ(lowest('.'), lowest('!'));
    EXPECT_GE(lowest(','), lowest('.'));
}

} // namespace
