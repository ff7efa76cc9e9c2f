// The symbols' characters against Debian's Unicode table for the screen font's code page
// (console-data's cp437.sfm, the table its code page 437 fonts are loaded with): every
// character a symbol shows must be one of the code points listed for its position.
#include "chart/symbols.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include "chart/chart.h"

namespace {

const char* const font_map = "/usr/share/consoletrans/cp437.sfm.gz";

// Position -> the code points the table lists for it.
std::map<int, std::set<char32_t>> read_font_map() {
    std::map<int, std::set<char32_t>> out;
    gzFile in = gzopen(font_map, "rb");
    if (!in) return out;
    std::string text;
    char buffer[4096];
    int n;
    while ((n = gzread(in, buffer, sizeof buffer)) > 0)
        text.append(buffer, n);
    gzclose(in);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string position, cp;
        if (!(fields >> position)) continue;
        int at = std::stoi(position, nullptr, 0);
        while (fields >> cp)
            if (cp.rfind("U+", 0) == 0) out[at].insert(std::stoul(cp.substr(2), nullptr, 16));
    }
    return out;
}

TEST(SymbolsTest, EverySymbolShowsTheFontsCharacter) {
    auto table = read_font_map();
    ASSERT_EQ(table.size(), 256u) << font_map;
    for (int k = 1; k <= chart::SYMBOLS; ++k) {
        int code = chart::symbol_code(k);
        ASSERT_TRUE(table.count(code)) << "index " << k;
        EXPECT_TRUE(table[code].count(chart::symbol_unicode(k)))
            << "index " << k << " code " << code << " U+" << std::hex
            << static_cast<uint32_t>(chart::symbol_unicode(k));
    }
}

TEST(SymbolsTest, IndicesRunThroughTheCodesInOrder) {
    struct Case {
        int index;
        int code;
    };
    const Case cases[] = {{1, 0x21},   {94, 0x7E},  {95, 0x7F}, {222, 0xFE},
                          {223, 0x01}, {253, 0x1F}, {0, 0},     {254, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(chart::symbol_code(c.index), c.code) << "index " << c.index;
    std::set<int> codes;
    for (int k = 1; k <= chart::SYMBOLS; ++k)
        codes.insert(chart::symbol_code(k));
    EXPECT_EQ(codes.size(), 253u);
    EXPECT_FALSE(codes.count(0x20));
    EXPECT_FALSE(codes.count(0xFF));
}

TEST(SymbolsTest, Utf8OfOneTwoAndThreeByteCharacters) {
    struct Case {
        int index;
        const char* utf8;
    };
    const Case cases[] = {
        {1, "!"},
        {33, "A"},
        {95, "\u2302"},          // house
        {0x9B - 0x20, "\u00A2"}, // cent, not o-slash
        {0x9D - 0x20, "\u00A5"}, // yen, not O-slash
        {0xAF - 0x20, "\u00BB"}, // guillemet, not currency
        {0xE1 - 0x20, "\u00DF"},
        {223, "\u263A"},
        {238, "\u25BA"},
        {253, "\u25BC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chart::symbol_utf8(c.index), c.utf8) << "index " << c.index;
}

} // namespace
