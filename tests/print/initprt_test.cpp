// The glyph table: glyph files written by giflib, loaded in both orientations.
#include "print/initprt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/fonts.h"
#include "print/loadprt.h"
#include "print_fixture.h"

using namespace print_test;

namespace {

using Pixel_fn = std::function<int(int image, int row, int col)>;

// Writes a GIF87a glyph file of count images of w x h pixels with giflib.
void write_glyph_file(const std::string& path, int count, int w, int h, const Pixel_fn& pixel,
                      bool interlaced = false) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    ASSERT_NE(gif, nullptr);
    EGifSetGifVersion(gif, false);
    GifColorType colours[16] = {};
    for (int c = 1; c < 16; ++c)
        colours[c] = {255, 255, 255};
    ColorMapObject* map = GifMakeMapObject(16, colours);
    ASSERT_EQ(EGifPutScreenDesc(gif, w, h, 4, 0, map), GIF_OK);
    std::vector<GifPixelType> line(w);
    for (int k = 0; k < count; ++k) {
        ASSERT_EQ(EGifPutImageDesc(gif, 0, 0, w, h, interlaced, nullptr), GIF_OK);
        // giflib takes an interlaced image's rows in the order they are stored.
        std::vector<int> order;
        if (interlaced) {
            for (int start : {0, 4, 2, 1})
                for (int r = start; r < h; r += start == 0   ? 8
                                                : start == 4 ? 8
                                                : start == 2 ? 4
                                                             : 2)
                    order.push_back(r);
        } else {
            for (int r = 0; r < h; ++r)
                order.push_back(r);
        }
        for (int r : order) {
            for (int c = 0; c < w; ++c)
                line[c] = static_cast<GifPixelType>(pixel(k + 1, r, c));
            ASSERT_EQ(EGifPutLine(gif, line.data(), w), GIF_OK);
        }
    }
    GifFreeMapObject(map);
    ASSERT_EQ(EGifCloseFile(gif, &error), GIF_OK);
}

class Glyph_table : public Print_fixture {
  protected:
    void SetUp() override {
        Print_fixture::SetUp();
        dir = ::testing::TempDir() + "glyphs_" + std::to_string(getpid());
        std::filesystem::create_directories(dir);
        use_data_dir(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void load(uint8_t orientation) {
        which_way_printing = orientation;
        init_print_stuff();
    }
    std::string glyph_file() const { return dir + "/prtgif.dta"; }
    std::vector<uint8_t> glyph(int z) const {
        const unsigned char* g = print_glyph(z);
        return std::vector<uint8_t>(g, g + PRINT_GLYPH_BYTES);
    }
    std::string dir;
};

// Glyph k of the test files: a dot at (row k mod 8, column k / 8 mod 8) plus a diagonal
// corner, so every glyph is different and neither orientation is symmetric.
int marked_pixel(int k, int r, int c) {
    return (r == k % 8 && c == (k / 8) % 8) || (r == 0 && c == 7) ? 1 : 0;
}

} // namespace

TEST_F(Glyph_table, ColumnAndRowOrientationsOfOneImage) {
    // An L: the first column full, the bottom row full.
    write_glyph_file(glyph_file(), 1, 8, 8, [](int, int r, int c) { return c == 0 || r == 7; });
    load(COLUMN_GLYPHS);
    EXPECT_EQ(glyph(1), (std::vector<uint8_t>{255, 1, 1, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(glyph(0), std::vector<uint8_t>(9, 0));
    load(ROW_GLYPHS);
    EXPECT_EQ(glyph(1), (std::vector<uint8_t>{0, 128, 128, 128, 128, 128, 128, 128, 255}));
}

TEST_F(Glyph_table, ColumnTwentySixBecomesFiftyEightInColumnTablesOnly) {
    // Dots in rows 3, 4 and 6 of the first column: 16 + 8 + 2 = 26. The second glyph
    // has it in its last column, so the mend is made for the last image of the file too.
    write_glyph_file(glyph_file(), 2, 8, 8, [](int k, int r, int c) {
        return c == (k == 1 ? 0 : 7) && (r == 3 || r == 4 || r == 6);
    });
    load(COLUMN_GLYPHS);
    EXPECT_EQ(glyph(1)[0], 58);
    EXPECT_EQ(glyph(2)[7], 58);
    load(ROW_GLYPHS);
    EXPECT_EQ(glyph(1), (std::vector<uint8_t>{0, 0, 0, 0, 128, 128, 0, 128, 0}));
}

TEST_F(Glyph_table, TwentyImagesFillGlyphsOneToTwenty) {
    write_glyph_file(glyph_file(), 20, 8, 8, marked_pixel);
    load(ROW_GLYPHS);
    EXPECT_EQ(image_number, 20);
    for (int k = 1; k <= 20; ++k) {
        SCOPED_TRACE(k);
        std::vector<uint8_t> want(9, 0);
        want[1] |= 1;                                     // row 0, column 7
        want[1 + k % 8] |= uint8_t(128 >> ((k / 8) % 8)); // the marked dot
        EXPECT_EQ(glyph(k), want);
    }
}

TEST_F(Glyph_table, OnlyZeroOrNonZeroCounts) {
    write_glyph_file(glyph_file(), 2, 8, 8,
                     [](int k, int r, int c) { return r == c ? (k == 1 ? 7 : 1) : 0; });
    load(COLUMN_GLYPHS);
    EXPECT_EQ(glyph(1), glyph(2));
    EXPECT_EQ(glyph(1)[3], 16);
}

TEST_F(Glyph_table, TwoJobsInARowLoadBothOrientations) {
    write_glyph_file(glyph_file(), 3, 8, 8, marked_pixel);
    load(ROW_GLYPHS);
    std::vector<uint8_t> rows = glyph(3);
    load(COLUMN_GLYPHS);
    std::vector<uint8_t> cols = glyph(3);
    // Transposing one gives the other.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ((rows[r + 1] >> (7 - c)) & 1, (cols[c] >> (7 - r)) & 1) << r << "," << c;
}

TEST_F(Glyph_table, OversizedInterlacedAndSurplusImagesAreCutNotOverrun) {
    // 10 x 12 images: dots beyond the 8 rows (and beyond 8 columns of a row table, 9 of a
    // column table) are dropped; an interlaced file gives the same glyphs.
    auto pixel = [](int k, int r, int c) { return (r + c + k) % 3 == 0 ? 1 : 0; };
    write_glyph_file(glyph_file(), 4, 10, 12, pixel, true);
    load(COLUMN_GLYPHS);
    for (int k = 1; k <= 4; ++k)
        for (int c = 0; c < 9; ++c) {
            uint8_t want = 0;
            for (int r = 0; r < 8; ++r)
                if (pixel(k, r, c)) want |= uint8_t(128 >> r);
            EXPECT_EQ(glyph(k)[c], want == 26 ? 58 : want) << k << "," << c;
        }
    // 300 images: the table takes 254 and the rest are dropped.
    write_glyph_file(glyph_file(), 300, 8, 8, marked_pixel);
    load(ROW_GLYPHS);
    EXPECT_EQ(image_number, 254);
    EXPECT_EQ(glyph(254)[1 + 254 % 8] & (128 >> ((254 / 8) % 8)), 128 >> ((254 / 8) % 8));
}

TEST_F(Glyph_table, TheBuildsGlyphFileMatchesTheScreenFont) {
    use_data_dir(run_dir());
    load(ROW_GLYPHS);
    EXPECT_EQ(image_number, 253);
    const auto& reference = default_glyphs();
    ASSERT_EQ(reference.size(), 254u);
    for (int z = 1; z <= 253; ++z) {
        // The screen shows colour index z as this character (the default symbol table).
        unsigned char c = static_cast<unsigned char>(z <= 222 ? 0x20 + z : z - 222);
        // A column of dots in rows 3, 4 and 6 only has the dot of row 2 added.
        glyphs::Rows screen{};
        for (int r = 0; r < 8; ++r)
            screen[r] = bitmap_font_glyph(c)[r];
        for (int col = 0; col < 8; ++col) {
            uint8_t bit = uint8_t(128 >> col);
            uint8_t column = 0;
            for (int r = 0; r < 8; ++r)
                if (screen[r] & bit) column |= uint8_t(128 >> r);
            if (column == 26) screen[2] |= bit;
        }
        for (int r = 0; r < 8; ++r) {
            EXPECT_EQ(glyph(z)[r + 1], reference[z][r]) << z;
            EXPECT_EQ(reference[z][r], screen[r]) << z;
        }
    }
}

TEST_F(Glyph_table, MissingGlyphFileIsFatal) {
    std::filesystem::copy_file(run_dir() + "/error.msg", dir + "/error.msg");
    which_way_printing = ROW_GLYPHS;
    platform_testing::load_script("key Enter\nkey Enter\n");
    EXPECT_THROW(init_print_stuff(), platform_testing::Exit_called);
}
