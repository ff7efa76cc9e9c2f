// The fonts the pattern draws with have a glyph for every symbol the screen shows.
#include <gtest/gtest.h>

#include "chart/chart.h"
#include "chart/symbols.h"
#include "pattern/fonts.h"

namespace {

TEST(PatternFonts, EverySymbolHasAGlyphInTheSymbolFont) {
    pattern::Error error{pattern::Error_code::no_font_library};
    const pattern::Fonts* fonts = pattern::pattern_fonts(&error);
    ASSERT_NE(fonts, nullptr) << "font not loaded: " << error.path;
    for (int k = 1; k <= chart::SYMBOLS; ++k)
        EXPECT_NE(pattern::glyph_index(*fonts, true, chart::symbol_unicode(k)), 0u)
            << "symbol " << k << " U+" << std::hex << uint32_t(chart::symbol_unicode(k));
    EXPECT_NE(pattern::glyph_index(*fonts, false, U'×'), 0u);
}

} // namespace
