// The graphics surface: clipping, exclusive-or images, line styles, pages, the tall
// canvas and its display start, text metrics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chart/ega.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/testing.h"

namespace {

class Surface : public ::testing::Test {
  protected:
    void SetUp() override {
        platform_testing::start_graphics("vga");
        setactivepage(0);
        setvisualpage(0);
        setviewport(0, 0, 639, 349, 1);
        cleardevice();
        setcolor(15);
        setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    }
    // The pixel on the active page at screen coordinates, whatever the viewport.
    int at(int x, int y) { return shown()[static_cast<size_t>(y) * 640 + x]; }
    const uint8_t* shown() { return current_screen().rows; }
};

TEST_F(Surface, LinesAreClippedAtEveryViewportEdge) {
    setviewport(100, 50, 200, 150, 1);
    line(-20, 10, 300, 10); // across the left and right edges
    line(30, -40, 30, 300); // across the top and bottom edges
    for (int x = 0; x < 640; ++x)
        EXPECT_EQ(at(x, 60), x >= 100 && x <= 200 ? 15 : 0) << x;
    for (int y = 0; y < 350; ++y)
        EXPECT_EQ(at(130, y), y >= 50 && y <= 150 ? 15 : 0) << y;
}

TEST_F(Surface, BarsAndTextAreClippedToo) {
    setviewport(10, 10, 20, 20, 1);
    setfillstyle(SOLID_FILL, 9);
    bar(-5, -5, 100, 100);
    int inside = 0, outside = 0;
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) {
            if (at(x, y) != 9) continue;
            bool in_view = x >= 10 && x <= 20 && y >= 10 && y <= 20;
            ++(in_view ? inside : outside);
        }
    EXPECT_EQ(inside, 121);
    EXPECT_EQ(outside, 0);
    setviewport(0, 0, 639, 349, 0);
    bar(600, 340, 700, 400); // beyond the screen: clipped to it, never outside memory
    EXPECT_EQ(at(639, 349), 9);
}

TEST_F(Surface, ExclusiveOrTwiceRestoresTheAreaExactly) {
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            putpixel(x, y, (x * 7 + y * 3) % 16);
    std::vector<uint8_t> before(shown(), shown() + 640 * 350);
    std::vector<uint8_t> image(imagesize(0, 0, 9, 9));
    setfillstyle(SOLID_FILL, 4);
    bar(0, 0, 9, 9);
    getimage(0, 0, 9, 9, image.data());
    setviewport(0, 0, 639, 349, 1);
    // Put back the original under the marker by exclusive-or twice at another place.
    putimage(15, 17, image.data(), XOR_PUT);
    EXPECT_NE(std::memcmp(before.data() + 17 * 640, shown() + 17 * 640, 640), 0);
    putimage(15, 17, image.data(), XOR_PUT);
    EXPECT_EQ(std::memcmp(before.data() + 640 * 10, shown() + 640 * 10, 640 * 340), 0);
}

TEST_F(Surface, CopyPutAndGetimageRoundTrip) {
    for (int x = 0; x < 30; ++x)
        putpixel(x + 50, 60, x % 16);
    std::vector<uint8_t> image(imagesize(50, 60, 79, 60));
    getimage(50, 60, 79, 60, image.data());
    putimage(200, 100, image.data(), COPY_PUT);
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(at(200 + x, 100), x % 16);
}

TEST_F(Surface, DashedLinesAlternateAndThickLinesAreThreeWide) {
    setlinestyle(DASHED_LINE, 0, NORM_WIDTH);
    line(0, 100, 63, 100);
    int on = 0;
    for (int x = 0; x < 64; ++x)
        on += at(x, 100) == 15;
    EXPECT_GT(on, 16);
    EXPECT_LT(on, 48);
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    line(300, 10, 300, 20);
    for (int x = 298; x <= 302; ++x)
        EXPECT_EQ(at(x, 15), x >= 299 && x <= 301 ? 15 : 0) << x;
    line(10, 200, 20, 200);
    for (int y = 198; y <= 202; ++y)
        EXPECT_EQ(at(15, y), y >= 199 && y <= 201 ? 15 : 0) << y;
}

TEST_F(Surface, DrawingOnTheHiddenPageKeepsTheShownOne) {
    setactivepage(1);
    cleardevice();
    setfillstyle(SOLID_FILL, 12);
    bar(0, 0, 639, 349);
    EXPECT_EQ(at(5, 5), 0) << "page 0 is on view and untouched";
    setvisualpage(1);
    EXPECT_EQ(at(5, 5), 12);
    setactivepage(0);
    putpixel(5, 5, 3);
    EXPECT_EQ(at(5, 5), 12) << "drawing on page 0 leaves page 1 as it is";
    setvisualpage(0);
    EXPECT_EQ(at(5, 5), 3);
}

TEST_F(Surface, CanvasRowsBeyondThePageAndTheDisplayStart) {
    bios_write_pixel(10, 400, 5);
    bios_write_pixel(11, 699, 6);
    crtc_set_display_start(80 * 100);
    EXPECT_EQ(crtc_display_start(), 8000);
    EXPECT_EQ(at(10, 300), 5);
    EXPECT_EQ(at(11, 599), 6);
    // Bit 7 draws by exclusive-or: twice takes the pixel away again.
    bios_write_pixel(10, 400, 0x80 | 5);
    EXPECT_EQ(at(10, 300), 0);
    // Canvas row 400 is row 50 of page 1.
    bios_write_pixel(12, 400, 7);
    crtc_set_display_start(0);
    setvisualpage(1);
    EXPECT_EQ(at(12, 50), 7);
    setvisualpage(0);
}

TEST_F(Surface, TextMetricsOfBothFonts) {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    EXPECT_EQ(textwidth("A"), 8);
    EXPECT_EQ(textheight("A"), 8);
    EXPECT_EQ(textwidth("ABC"), 24);
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    EXPECT_EQ(textwidth("A"), 6);
    EXPECT_EQ(textheight("A"), 8);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    outtextxy(100, 100, "A");
    int dots = 0;
    for (int y = 100; y < 108; ++y)
        for (int x = 100; x < 108; ++x)
            dots += at(x, y) == 15;
    EXPECT_GT(dots, 8);
}

TEST_F(Surface, PaletteEntriesShowTheirEgaColour) {
    uint8_t rgb[3];
    ega_rgb(63, rgb);
    EXPECT_EQ(rgb[0], 0xFF);
    ega_rgb(4, rgb); // R: two thirds red
    EXPECT_EQ(rgb[0], 0xAA);
    EXPECT_EQ(rgb[1], 0);
    ega_rgb(0x20 | 0x04, rgb); // r and R: full red
    EXPECT_EQ(rgb[0], 0xFF);
    ega_rgb(64 + 4, rgb); // above 63: the low six bits count
    EXPECT_EQ(rgb[0], 0xAA);
    setpalette(3, 58);
    palettetype p;
    getpalette(&p);
    EXPECT_EQ(p.colors[3], 58);
}

// The chart library's EGA colours (for picture import and the converter's outputs) are
// the ones the screen shows.
TEST(SurfaceColours, EgaColoursAreTheChartLibrarys) {
    for (int v = 0; v < 64; ++v) {
        uint8_t rgb[3];
        ega_rgb(v, rgb);
        EXPECT_EQ(chart::rgb_of_ega(v), (chart::Rgb{rgb[0], rgb[1], rgb[2]})) << v;
    }
}

TEST(SurfaceMono, MonochromeModesStoreBlackAndWhite) {
    platform_testing::start_graphics("cga");
    EXPECT_EQ(getmaxy(), 199);
    setviewport(0, 0, 639, 199, 1);
    putpixel(1, 1, 14);
    putpixel(2, 1, 0);
    ScreenFrame f = current_screen();
    EXPECT_TRUE(f.monochrome);
    EXPECT_EQ(f.height, 200);
    EXPECT_EQ(f.rows[641], 1);
    EXPECT_EQ(f.rows[642], 0);
    platform_testing::start_graphics("vga");
}

// Text in the 8 x 8 font against the font's own dot-by-dot drawing: every character, in
// several colours, whole and cut by each edge of a clipping viewport, of an unclipped one
// and of the screen, on a patterned page whose other pixels must stay as they were.
TEST(SurfaceText, BitmapTextSetsTheDotsOfEachGlyphInsideTheClip) {
    struct Case {
        const char* adapter;
        int left, top, right, bottom, clip; // the viewport
        int x, y;                           // where the text goes, in the viewport
        int color;
    };
    const Case cases[] = {
        {"vga", 0, 0, 639, 349, 1, 0, 0, 15},      {"vga", 0, 0, 639, 349, 1, 632, 342, 12},
        {"vga", 0, 0, 639, 349, 1, 636, 100, 9},   {"vga", 0, 0, 639, 349, 1, 300, 346, 3},
        {"vga", 0, 0, 639, 349, 1, -3, -5, 14},    {"vga", 100, 50, 203, 97, 1, -4, 10, 10},
        {"vga", 100, 50, 203, 97, 1, 100, 10, 0},  {"vga", 100, 50, 203, 97, 1, 10, -3, 7},
        {"vga", 100, 50, 203, 97, 1, 10, 44, 13},  {"vga", 100, 50, 203, 97, 1, 98, -6, 5},
        {"vga", 100, 50, 203, 97, 0, 180, 10, 11}, {"vga", 200, 300, 639, 349, 0, 437, 46, 6},
        {"cga", 0, 0, 639, 199, 1, 5, 195, 5},     {"cga", 20, 20, 29, 29, 1, 3, 3, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.adapter) + " at " + std::to_string(c.x) + "," +
                     std::to_string(c.y) + " in " + std::to_string(c.left) + "," +
                     std::to_string(c.top));
        platform_testing::start_graphics(c.adapter);
        const int width = 640, height = getmaxy() + 1;
        const bool mono = current_screen().monochrome;
        setviewport(0, 0, 639, height - 1, 1);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                putpixel(x, y, (x * 7 + y * 3) % 16);
        const std::vector<uint8_t> page(current_screen().rows,
                                        current_screen().rows + width * height);
        setviewport(c.left, c.top, c.right, c.bottom, c.clip);
        settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
        setcolor(c.color);
        // The clip in screen coordinates: the viewport when it clips, and the screen.
        const int l = c.clip ? std::max(0, c.left) : 0, t = c.clip ? std::max(0, c.top) : 0;
        const int r = c.clip ? std::min(639, c.right) : 639;
        const int b = c.clip ? std::min(height - 1, c.bottom) : height - 1;
        const uint8_t ink = mono ? (c.color & 15) != 0 : c.color & 15;
        for (int ch = 1; ch < 256; ++ch) {
            const char text[2] = {static_cast<char>(ch), '\0'};
            outtextxy(c.x, c.y, text);
            std::vector<uint8_t> expected = page;
            struct Target {
                std::vector<uint8_t>* pixels;
                int l, t, r, b;
                uint8_t ink;
            } target{&expected, l, t, r, b, ink};
            bitmap_font_draw(
                static_cast<unsigned char>(ch), c.x + c.left, c.y + c.top,
                [](int x, int y, void* context) {
                    auto* g = static_cast<Target*>(context);
                    if (x >= g->l && x <= g->r && y >= g->t && y <= g->b)
                        (*g->pixels)[static_cast<size_t>(y) * 640 + x] = g->ink;
                },
                &target);
            const uint8_t* shown = current_screen().rows;
            ASSERT_EQ(0, std::memcmp(shown, expected.data(), expected.size()))
                << "character " << ch;
            // The page as it was, for the next character.
            std::memcpy(const_cast<uint8_t*>(shown), page.data(), page.size());
        }
    }
    platform_testing::start_graphics("vga");
}

TEST(SurfaceText, CharactersOfAStringStandEightApart) {
    platform_testing::start_graphics("vga");
    setviewport(0, 0, 639, 349, 1);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    setcolor(4);
    outtextxy(630, 20, "\xDB\xDB"); // two full blocks, the second off the screen's edge
    const uint8_t* shown = current_screen().rows;
    for (int x = 620; x < 640; ++x)
        EXPECT_EQ(shown[27 * 640 + x], x >= 630 ? 4 : 0) << x;
}

// Lines along a row or a column, in every style and both ways, whole and cut by each
// edge of the viewport, against a plain stepping of the line dot by dot with the style's
// pattern, on a patterned page whose other pixels must stay as they were.
TEST(SurfaceLines, LinesAlongARowOrAColumnSetThePatternsDotsInsideTheClip) {
    struct Style {
        int style;
        unsigned pattern; // the user pattern, for style 4
        unsigned bits;    // the 16 dots the style repeats
    };
    const Style styles[] = {{SOLID_LINE, 0, 0xFFFF},  {DOTTED_LINE, 0, 0xCCCC},
                            {CENTER_LINE, 0, 0xFC78}, {DASHED_LINE, 0, 0xF0F0},
                            {4, 0x9A31, 0x9A31},      {4, 0xFFFF, 0xFFFF}};
    struct Line {
        int x1, y1, x2, y2;
    };
    // In viewport coordinates of the viewport (100, 50)-(300, 150).
    const Line lines[] = {{-30, 20, 250, 20}, {250, 20, -30, 20}, {10, -40, 10, 140},
                          {10, 140, 10, -40}, {5, 5, 60, 5},      {60, 7, 5, 7},
                          {20, 3, 20, 90},    {20, 90, 20, 3},    {7, 7, 7, 7},
                          {0, -60, 0, -10},   {-50, 30, -10, 30}, {-20, -20, 230, 130}};
    platform_testing::start_graphics("vga");
    setviewport(0, 0, 639, 349, 1);
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x)
            putpixel(x, y, (x * 5 + y * 3) % 16);
    const std::vector<uint8_t> page(current_screen().rows, current_screen().rows + 640 * 350);
    for (const Style& st : styles)
        for (int thick : {NORM_WIDTH, THICK_WIDTH})
            for (const Line& l : lines) {
                SCOPED_TRACE("style " + std::to_string(st.style) + " width " +
                             std::to_string(thick) + " from " + std::to_string(l.x1) + "," +
                             std::to_string(l.y1) + " to " + std::to_string(l.x2) + "," +
                             std::to_string(l.y2));
                setviewport(100, 50, 300, 150, 1);
                setlinestyle(st.style, st.pattern, thick);
                setcolor(9);
                line(l.x1, l.y1, l.x2, l.y2);
                std::vector<uint8_t> expected = page;
                const bool steep = std::abs(l.y2 - l.y1) > std::abs(l.x2 - l.x1);
                for (int o = thick == THICK_WIDTH ? -1 : 0; o <= (thick == THICK_WIDTH ? 1 : 0);
                     ++o) {
                    int x1 = l.x1 + 100 + (steep ? o : 0), y1 = l.y1 + 50 + (steep ? 0 : o);
                    const int x2 = l.x2 + 100 + (steep ? o : 0), y2 = l.y2 + 50 + (steep ? 0 : o);
                    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
                    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
                    int err = dx + dy;
                    for (int bit = 0;; ++bit) {
                        if ((st.bits & (0x8000u >> (bit & 15))) && x1 >= 100 && x1 <= 300 &&
                            y1 >= 50 && y1 <= 150)
                            expected[static_cast<size_t>(y1) * 640 + x1] = 9;
                        if (x1 == x2 && y1 == y2) break;
                        const int e2 = 2 * err;
                        if (e2 >= dy) err += dy, x1 += sx;
                        if (e2 <= dx) err += dx, y1 += sy;
                    }
                }
                const uint8_t* shown = current_screen().rows;
                ASSERT_EQ(0, std::memcmp(shown, expected.data(), expected.size()));
                std::memcpy(const_cast<uint8_t*>(shown), page.data(), page.size());
            }
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

} // namespace
