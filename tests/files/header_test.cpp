// What the open command takes from a file's header through the chart library's reader:
// signatures and versions, colour tables and what they do to the palette, the image
// descriptor and the chart settings block of each version.
#include <gtest/gtest.h>

#include "chart/ega.h"
#include "chart/header.h"
#include "files/loadsymb.h"
#include "gif_fixtures.h"
#include "shell/gauge.h"

using namespace gif_fixtures;

namespace {

const int start_palette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

class Header : public ::testing::Test {
  protected:
    void SetUp() override {
        start();
        palettetype p;
        p.size = 16;
        for (int k = 0; k < 16; ++k)
            p.colors[k] = start_palette[k];
        setallpalette(&p);
    }
    static std::vector<int> palette() {
        palettetype p;
        getpalette(&p);
        return std::vector<int>(p.colors, p.colors + 16);
    }
};

// A header: signature, screen descriptor with a table of n entries (0: none), the table,
// then the image descriptor of w x h with flags.
Bytes header(const char* signature, const Bytes& table, int w, int h, int flags = 0) {
    Bytes b(signature, signature + 6);
    int entries = static_cast<int>(table.size()) / 3;
    int size_bits = 0;
    while ((2 << size_bits) < entries)
        ++size_bits;
    Bytes screen = {1, 0, 1, 0, static_cast<uint8_t>(entries ? 0x80 | size_bits : 0), 0, 0};
    b.insert(b.end(), screen.begin(), screen.end());
    b.insert(b.end(), table.begin(), table.end());
    Bytes desc = {',',
                  0,
                  0,
                  0,
                  0,
                  static_cast<uint8_t>(w),
                  static_cast<uint8_t>(w >> 8),
                  static_cast<uint8_t>(h),
                  static_cast<uint8_t>(h >> 8),
                  static_cast<uint8_t>(flags)};
    b.insert(b.end(), desc.begin(), desc.end());
    return b;
}

// Image data of one pixel of colour 0 at code size 2: clear, 0, end.
const Bytes one_pixel = {2, 2, 0x44, 0x01, 0};

// Opens the header with one pixel's image data after it (after a settings block when
// one is given, as a chart file): 0, or the open command's message.
int open_header(Bytes b, const Bytes& settings = {}) {
    b.insert(b.end(), settings.begin(), settings.end());
    b.insert(b.end(), one_pixel.begin(), one_pixel.end());
    b.push_back(';');
    return load_bytes(b, settings.empty() ? 10 : 11);
}

TEST_F(Header, SignaturesAndVersions) {
    struct Case {
        const char* signature;
        int result, version;
    };
    for (Case c : {Case{"GIF87a", 0, 7}, Case{"GIF89a", 0, 9}, Case{"CHTV32", 0, 32},
                   Case{"CHTV30", 0, 30}, Case{"CHTV20", 0, 20}, Case{"GxxxAB", 0, 0},
                   Case{"Cxxx5x", 0, 5}, Case{"PNG..a", 25, -99}, Case{"gif87a", 25, -99}}) {
        SCOPED_TRACE(c.signature);
        VERSION = -99;
        EXPECT_EQ(open_header(header(c.signature, {}, 3, 2)), c.result);
        EXPECT_EQ(VERSION, c.version);
    }
}

TEST_F(Header, DescriptorSizesAndFlags) {
    EXPECT_EQ(open_header(header("GIF87a", {}, 640, 480, 0x40)), 0);
    EXPECT_EQ(Image_width, 640);
    EXPECT_EQ(Image_height, 480);
    EXPECT_EQ(grid_rows_loaded(), 1);

    // A local table is read too, and applied although the picture is refused.
    Bytes b = header("GIF87a", {}, 641, 480, 0x81);
    Bytes local = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    b.insert(b.end(), local.begin(), local.end());
    EXPECT_EQ(open_header(b), 27);
    EXPECT_EQ(palette()[1], 0x24); // full red: both red bits
    EXPECT_EQ(Image_width, 640) << "a refused file leaves the size as it was";
    EXPECT_EQ(open_header(header("GIF87a", {}, 641, 481)), 26) << "the height is tested first";
    EXPECT_EQ(open_header(header("GIF87a", {}, 0, 3)), 28);
}

TEST_F(Header, ExtensionBlockOrMissingImageIsRefused) {
    Bytes b = header("GIF89a", {}, 3, 2);
    Bytes with_extension(b.begin(), b.begin() + 13);
    Bytes gce = {0x21, 0xF9, 4, 0, 0, 0, 0, 0};
    with_extension.insert(with_extension.end(), gce.begin(), gce.end());
    with_extension.insert(with_extension.end(), b.begin() + 13, b.end());
    EXPECT_EQ(open_header(with_extension), 25);
    EXPECT_EQ(load_bytes(Bytes(b.begin(), b.begin() + 13)), 25);
    Bytes trailer_only(b.begin(), b.begin() + 13);
    trailer_only.push_back(';');
    EXPECT_EQ(load_bytes(trailer_only), 25);
    // Cut off inside the image descriptor.
    EXPECT_EQ(load_bytes(Bytes(b.begin(), b.end() - 3)), 25);
    EXPECT_EQ(load_bytes({}), 25);
    EXPECT_EQ(load_bytes({'G', 'I'}), 25);
}

TEST_F(Header, ComponentBytesAndTheirBands) {
    struct Case {
        int r, g, b, color;
    };
    for (Case c :
         {Case{0, 0, 0, 0}, Case{63, 63, 63, 0}, Case{64, 0, 0, 0x20}, Case{127, 0, 0, 0x20},
          Case{128, 0, 0, 0x04}, Case{191, 0, 0, 0x04}, Case{192, 0, 0, 0x24},
          Case{255, 0, 0, 0x24}, Case{0, 64, 0, 0x10}, Case{0, 128, 0, 0x02}, Case{0, 192, 0, 0x12},
          Case{0, 0, 64, 0x08}, Case{0, 0, 128, 0x01}, Case{0, 0, 192, 0x09},
          Case{85, 170, 255, 0x2B}, Case{255, 255, 255, 63}}) {
        EXPECT_EQ(chart::ega_color_of(c.r, c.g, c.b), c.color) << c.r << " " << c.g << " " << c.b;
    }
    // The writer's levels read back as the colour they came from, for every colour.
    for (int v = 0; v < 64; ++v) {
        const chart::Rgb c = chart::rgb_of_ega(v);
        const unsigned char rgb[3] = {c.r, c.g, c.b};
        for (unsigned char x : rgb)
            EXPECT_TRUE(x == 0 || x == 85 || x == 170 || x == 255);
        EXPECT_EQ(chart::ega_color_of(rgb[0], rgb[1], rgb[2]), v);
    }
}

TEST_F(Header, ColourTableSetsOnlyTheEntriesItMay) {
    // 16 entries of pure EGA colours, some of them white, black or of one-third bits
    // alone (multiples of 8), in entries that may change and in 0 and 15 that never do.
    const int colors[16] = {5, 9, 63, 8, 16, 24, 1, 36, 48, 7, 0, 62, 40, 33, 27, 12};
    Bytes table;
    for (int v : colors) {
        const chart::Rgb c = chart::rgb_of_ega(v);
        table.insert(table.end(), {c.r, c.g, c.b});
    }
    ASSERT_EQ(open_header(header("GIF87a", table, 2, 2)), 0);
    std::vector<int> now = palette();
    for (int k = 0; k < 16; ++k) {
        bool set = k >= 1 && k <= 14 && colors[k] != 63 && colors[k] % 8 != 0;
        EXPECT_EQ(now[k], set ? colors[k] : start_palette[k]) << k;
    }
}

TEST_F(Header, LargeTablesAreReadInFullAndTheirHighEntriesIgnored) {
    Bytes table;
    for (int k = 0; k < 256; ++k) {
        const chart::Rgb c = chart::rgb_of_ega(k < 16 ? 0 : 33); // entries 1..15 black: never set
        table.insert(table.end(), {c.r, c.g, c.b});
    }
    ASSERT_EQ(open_header(header("GIF87a", table, 5, 6)), 0);
    EXPECT_EQ(Image_width, 5);
    EXPECT_EQ(palette(), std::vector<int>(start_palette, start_palette + 16));
}

TEST_F(Header, ChartSettingsBlockByVersion) {
    struct Case {
        int version;
        size_t bytes_read;
        float spi, rpi;
        int across, up_down;
    };
    for (Case c : {Case{20, 253, 1.0f, 1.0f, 1, 1}, Case{30, 257, 12.0f, 8.0f, 10, 5},
                   Case{31, 257, 12.0f, 8.0f, 10, 5}, Case{32, 259, 12.5f, 8.05f, 10, 5}}) {
        SCOPED_TRACE(c.version);
        Bytes block;
        for (int k = 1; k <= 253; ++k)
            block.push_back(static_cast<uint8_t>(k));
        for (int v : {12, 8, 10, 5, 50, 5, 0xEE})
            block.push_back(static_cast<uint8_t>(v));
        block.resize(c.bytes_read);
        Stitchs_per_inch = Rows_per_inch = 1.0f;
        Dash_line_across = Dash_line_up_down = 1;
        const std::string signature = "CHTV" + std::to_string(c.version);
        // The image data right after the block's bytes of that version loads.
        ASSERT_EQ(open_header(header(signature.c_str(), {}, 1, 1), block), 0);
        EXPECT_EQ(grid_rows_loaded(), 1);
        for (int k = 1; k <= 253; ++k)
            ASSERT_EQ(symbol_table[k].symbol_color, k);
        EXPECT_EQ(Stitchs_per_inch, c.spi);
        EXPECT_EQ(Rows_per_inch, c.rpi);
        EXPECT_EQ(Dash_line_across, c.across);
        EXPECT_EQ(Dash_line_up_down, c.up_down);
    }
}

TEST_F(Header, AChartFileWithAGaugeOfZeroKeepsTheGaugeInUse) {
    Bytes block(253, 1);
    for (int v : {0, 7, 10, 5, 0, 0})
        block.push_back(static_cast<uint8_t>(v));
    Stitchs_per_inch = 12.0f;
    Rows_per_inch = 10.0f;
    ASSERT_EQ(open_header(header("CHTV32", {}, 1, 1), block), 0);
    EXPECT_EQ(Stitchs_per_inch, 12.0f);
    EXPECT_EQ(Rows_per_inch, 7.0f);
    EXPECT_EQ(Dash_line_across, 10);
}

} // namespace
