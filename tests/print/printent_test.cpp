// The print image: the pixel source's raster, the same chart printed on the printer
// (parsed by the tests' ESC/P reader), and the file the writer makes of it, read back
// with giflib.
#include "print/printent.h"

#include <gtest/gtest.h>

#include <cstring>

#include "escp_reader.h"
#include "files/encoder.h"
#include "print/initprt.h"
#include "print/printit.h"
#include "print_fixture.h"

using namespace print_test;

namespace {

using Raster = std::vector<std::vector<int>>;

class Print_image : public Print_fixture {
  protected:
    void SetUp() override {
        Print_fixture::SetUp();
        // The source polls the input once a pixel without drawing: keep the script's
        // idle rule from ending the run in the middle.
        platform_testing::set_idle_limit(100'000'000);
    }
    // Prepares the print job for area i0..i1 x j0..j1 as Print_it does for a print image.
    void prepare(int i0, int i1, int j0, int j1) {
        set_window(i0, i1, j0, j1);
        set_print_area();
        which_way_printing = ROW_GLYPHS;
        init_print_stuff();
    }
    // Every pixel the source gives, cut into rows of the image width.
    Raster produce() {
        int w = print_image_width();
        std::vector<int> pixels;
        for (int p = PrtEntry(1); p != -1; p = PrtEntry(0)) {
            pixels.push_back(p);
            if (pixels.size() > 4'000'000u) break;
        }
        EXPECT_EQ(pixels.size() % w, 0u) << "the last row is incomplete";
        Raster rows;
        for (size_t k = 0; k + w <= pixels.size(); k += w)
            rows.emplace_back(pixels.begin() + k, pixels.begin() + k + w);
        return rows;
    }
    static bool all(const std::vector<int>& row, int v) {
        for (int p : row)
            if (p != v) return false;
        return true;
    }
};

// Reads a GIF held in memory with giflib.
struct Memory_reader {
    const std::vector<unsigned char>* bytes;
    size_t at = 0;
    static int read(GifFileType* gif, GifByteType* to, int n) {
        auto* self = static_cast<Memory_reader*>(gif->UserData);
        int k = static_cast<int>(std::min<size_t>(n, self->bytes->size() - self->at));
        std::memcpy(to, self->bytes->data() + self->at, k);
        self->at += k;
        return k;
    }
};

} // namespace

TEST_F(Print_image, OneStitchIsARuledSquareAndATwoLineLegend) {
    put_stitch(320, 240, 33); // "A" in the default symbols
    prepare(320, 320, 240, 240);
    EXPECT_EQ(print_image_width(), 10);
    Raster rows = produce();
    // Ruled row, 9 glyph rows, bottom ruled row; then one legend line with the glyph and,
    // since 1 is a multiple of 1 entry a line, a second all-blank line; 10 rows each.
    ASSERT_EQ(rows.size(), 31u);
    EXPECT_EQ(static_cast<int>(rows.size()), print_image_height());
    EXPECT_TRUE(all(rows[0], 15));
    EXPECT_TRUE(all(rows[10], 15));
    const auto& g = default_glyphs();
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(rows[1 + k][0], 15);
        EXPECT_EQ(rows[1 + k][9], 15);
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(rows[1 + k][1 + c] != 0, k > 0 && glyphs::dot(g, 33, k - 1, c)) << k;
    }
    for (int k = 0; k < 9; ++k)
        for (int c = 0; c < 10; ++c)
            EXPECT_EQ(rows[11 + k][c] != 0,
                      c >= 1 && c <= 8 && k > 0 && glyphs::dot(g, 33, k - 1, c - 1));
    for (int r = 20; r < 31; ++r)
        EXPECT_TRUE(all(rows[r], 0)) << r;
}

TEST_F(Print_image, LegendHoldsTheUsedIndicesInOrder) {
    put_stitch(100, 100, 12);
    put_stitch(105, 100, 3);
    put_stitch(119, 101, 7);
    prepare(100, 119, 100, 101);
    EXPECT_EQ((std::vector<int>(these_symbols, these_symbols + total_num_symbols)),
              (std::vector<int>{3, 7, 12}));
    Raster rows = produce();
    ASSERT_EQ(num_symbols_per_line, 3); // 181 pixels / 54
    int legend_top = 2 * (1 + 9) + 1;
    const auto& g = default_glyphs();
    int entries[] = {3, 7, 12};
    for (int n = 0; n < 3; ++n)
        for (int k = 1; k < 9; ++k)
            for (int c = 0; c < 8; ++c)
                EXPECT_EQ(rows[legend_top + k][1 + 45 * n + c] != 0,
                          glyphs::dot(g, entries[n], k - 1, c));
    // 3 entries on 3 a line: a last line of blank entries follows.
    ASSERT_EQ(static_cast<int>(rows.size()), legend_top + 20);
    for (size_t r = legend_top + 10; r < rows.size(); ++r)
        EXPECT_TRUE(all(rows[r], 0));
}

TEST_F(Print_image, HTwoGivesARuledRowAndTwoRepetitionsPerRow) {
    Horizontal_step_size = 2;
    put_stitch(10, 10, 40);
    put_stitch(10, 11, 41);
    prepare(10, 10, 10, 11);
    Raster rows = produce();
    EXPECT_EQ(static_cast<int>(rows.size()), print_image_height());
    const auto& g = default_glyphs();
    for (int j = 0; j < 2; ++j) {
        int top = j * 19;
        EXPECT_TRUE(all(rows[top], 15));
        for (int t = 0; t < 2; ++t)
            for (int k = 1; k < 9; ++k)
                for (int c = 0; c < 8; ++c)
                    EXPECT_EQ(rows[top + 1 + 9 * t + k][1 + c] != 0,
                              glyphs::dot(g, 40 + j, k - 1, c));
    }
    EXPECT_TRUE(all(rows[38], 15));
}

TEST_F(Print_image, ShowsTheDotsThePrinterPrints) {
    Vertical_step_size = 2;
    Horizontal_step_size = 2;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 5; ++i)
            put_stitch(200 + i, 50 + j, 1 + (i * 37 + j * 11) % 253);
    set_window(200, 204, 50, 52);
    platform_testing::set_idle_limit(1000);
    platform_testing::load_script("key Enter\n");
    std::vector<uint8_t> stream = printed([] { Print_it(4); });
    platform_testing::set_idle_limit(100'000'000);
    escp::Page page = escp::read(stream, 3);
    ASSERT_TRUE(page.errors.empty());
    int r0 = 0;
    while (r0 < page.height() && !page.dot(r0, 0))
        ++r0;

    prepare(200, 204, 50, 52);
    Raster rows = produce();
    int N = print_image_width(), H = 2;
    ASSERT_EQ(N, 5 * 2 * 9 + 1);
    auto same_row = [&](int printer_row, int image_row) {
        int wrong = 0;
        for (int x = 0; x < N; ++x)
            if (page.dot(printer_row, x) != (rows[image_row][x] != 0)) ++wrong;
        EXPECT_EQ(wrong, 0) << "printer row " << printer_row << ", image row " << image_row;
    };
    same_row(r0, 0);
    for (int j = 0; j < 3; ++j)
        for (int b = 0; b < H; ++b) {
            int p = r0 + (j * H + b) * 9, im = j * (1 + 9 * H) + 9 * b;
            for (int k = 1; k <= 8; ++k)
                same_row(p + k, im + 1 + k);
            // The ruling under a repetition is the next repetition's blank glyph row, or
            // the ruled row after the last one.
            same_row(p + 9, b == H - 1 ? (j + 1) * (1 + 9 * H) : im + 10);
        }
}

TEST_F(Print_image, TheWrittenFileHoldsEveryRowTheSourceGives) {
    Vertical_step_size = 3;
    for (int i = 0; i < 12; ++i)
        put_stitch(300 + i, 200 + i % 4, 1 + i % 7);
    prepare(300, 311, 200, 203);
    Raster rows = produce();

    std::vector<unsigned char> file;
    {
        chart::Byte_sink sink(file);
        ASSERT_EQ(write_chart_image(&sink, 12), 0);
        sink.flush();
    }

    Memory_reader reader{&file};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, Memory_reader::read, &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    ASSERT_EQ(gif->ImageCount, 1);
    const SavedImage& image = gif->SavedImages[0];
    EXPECT_EQ(image.ImageDesc.Width, print_image_width());
    EXPECT_EQ(image.ImageDesc.Height, static_cast<int>(rows.size()));
    int wrong = 0;
    for (int r = 0; r < image.ImageDesc.Height && r < static_cast<int>(rows.size()); ++r)
        for (int x = 0; x < image.ImageDesc.Width; ++x)
            if (image.RasterBits[r * image.ImageDesc.Width + x] != rows[r][x]) ++wrong;
    EXPECT_EQ(wrong, 0);
    DGifCloseFile(gif, &error);
}

TEST_F(Print_image, EscStopsTheSource) {
    put_stitch(0, 0, 5);
    prepare(0, 9, 0, 9);
    platform_testing::load_script("! key Esc\n");
    int pixels = 1;
    PrtEntry(1);
    while (PrtEntry(0) != -1 && pixels < 100000)
        ++pixels;
    EXPECT_LT(pixels, print_image_width() * print_image_height());
}

// The pixels given in runs are those given one at a time, for gauges with several cells
// and repetitions per stitch, legends of several lines, and an Esc that stops the image.
TEST_F(Print_image, RunsGiveThePixelsOneByOneGives) {
    struct Case {
        int V, H, i0, i1, j0, j1;
        int run;          // pixels asked for at a time
        const char* keys; // the script while the image is made
    };
    const Case cases[] = {{1, 1, 0, 30, 0, 20, 4096, ""},
                          {3, 2, 300, 340, 200, 230, 1, ""},
                          {2, 5, 0, 20, 0, 9, 77, ""},
                          {7, 1, 100, 103, 10, 12, 500, ""},
                          {1, 3, 600, 639, 470, 479, 9, ""},
                          {4, 4, 5, 5, 5, 5, 3, ""},
                          {2, 2, 0, 60, 0, 40, 1000, "! key Esc\n"}};
    for (int j = 0; j < GRID_ROWS; ++j)
        for (int i = 0; i < GRID_COLS; i += 3)
            put_stitch(i, j, (i * 7 + j * 13) % 300 < 254 ? (i * 7 + j * 13) % 300 : 0);
    for (const Case& c : cases) {
        SCOPED_TRACE("V " + std::to_string(c.V) + " H " + std::to_string(c.H) + " run " +
                     std::to_string(c.run));
        Vertical_step_size = c.V;
        Horizontal_step_size = c.H;
        prepare(c.i0, c.i1, c.j0, c.j1);
        platform_testing::load_script(c.keys);
        std::vector<int> one_by_one;
        for (int p = PrtEntry(1); p != -1; p = PrtEntry(0))
            one_by_one.push_back(p);
        platform_testing::load_script(c.keys);
        std::vector<int> in_runs = {PrtEntry(1)};
        std::vector<unsigned char> run(c.run);
        for (bool ended = false; !ended;) {
            const int n = PrtEntry_run(run.data(), c.run, &ended);
            ASSERT_TRUE(ended || n == c.run);
            in_runs.insert(in_runs.end(), run.begin(), run.begin() + n);
        }
        EXPECT_EQ(in_runs, one_by_one);
        if (*c.keys == '\0') {
            EXPECT_EQ(one_by_one.size(), 1u * print_image_width() * print_image_height());
        }
    }
}

TEST(Print_image_directory, GoesUnderTheCurrentDirectoryOfAnyLength) {
    EXPECT_EQ(print_image_directory("/"), "/CHTPRT");
    EXPECT_EQ(print_image_directory("C:\\"), "C:\\CHTPRT");
    EXPECT_EQ(print_image_directory("/home/knitter"), "/home/knitter/CHTPRT");
    std::string deep = "/" + std::string(300, 'd');
    EXPECT_EQ(print_image_directory(deep), deep + "/CHTPRT");
}
