// The file writer and the LZW encoder: exact bytes of small files, code widths and
// sub-blocks of long images, every written file read back by giflib, round trips through
// the program's own reader, print images, and the safe save.
#include "files/encoder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "chart/encoder.h"
#include "gif_fixtures.h"
#include "print/initprt.h"
#include "print/printent.h"
#include "print/printit.h"
#include "shell/gauge.h"
#include "support/test_support.h"

using namespace gif_fixtures;
namespace fs = std::filesystem;

namespace {

// The EGA start-up palette and its colour table as the writer must give it.
const int ega_palette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
const Bytes ega_table = {0,   0,  0,  0,   0,  170, 0,   170, 0,  0,   170, 170,
                         170, 0,  0,  170, 0,  170, 170, 85,  0,  170, 170, 170,
                         85,  85, 85, 85,  85, 255, 85,  255, 85, 85,  255, 255,
                         255, 85, 85, 255, 85, 255, 255, 255, 85, 255, 255, 255};

void set_palette(const int colors[16]) {
    palettetype p;
    p.size = 16;
    for (int k = 0; k < 16; ++k)
        p.colors[k] = colors[k];
    setallpalette(&p);
}

class Writer : public ::testing::Test {
  protected:
    void SetUp() override {
        start();
        clear_whole_grid(0);
        set_palette(ega_palette);
    }
};

// The data sub-blocks of the first image of a file written by the program (kinds 10 and
// 12; for kind 11 skip = 259): the code size and the sub-block sizes.
struct Data_blocks {
    int code_size = 0;
    std::vector<int> sizes;
    Bytes data; // the bytes of all sub-blocks joined
};
Data_blocks data_blocks(const Bytes& file, size_t skip = 0) {
    Data_blocks d;
    size_t p = 13 + 48 + 10 + skip;
    d.code_size = file[p++];
    while (file[p] != 0) {
        int n = file[p++];
        d.sizes.push_back(n);
        d.data.insert(d.data.end(), file.begin() + static_cast<long>(p),
                      file.begin() + static_cast<long>(p) + n);
        p += n;
    }
    return d;
}

// The codes of a data stream with the widths a GIF reader takes them at.
struct Traced_code {
    int code, width, table_size;
};
std::vector<Traced_code> trace_codes(const Bytes& data, int code_size) {
    std::vector<Traced_code> out;
    const int clear = 1 << code_size, end = clear + 1;
    int width = code_size + 1, next = clear + 2;
    bool first = true;
    uint64_t acc = 0;
    int bits = 0;
    size_t p = 0;
    for (;;) {
        while (bits < width && p < data.size()) {
            acc |= static_cast<uint64_t>(data[p++]) << bits;
            bits += 8;
        }
        if (bits < width) break;
        int code = static_cast<int>(acc & ((1u << width) - 1));
        acc >>= width;
        bits -= width;
        out.push_back({code, width, next});
        if (code == end) break;
        if (code == clear) {
            width = code_size + 1;
            next = clear + 2;
            first = true;
            continue;
        }
        if (!first && next < 4096) ++next;
        first = false;
        if (next == (1 << width) && width < 12) ++width;
    }
    return out;
}

TEST_F(Writer, OneStitchChartIsExactlyTheseBytes) {
    put_picture(1, 1, {5});
    Bytes expected = {'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0xE3, 0, 0};
    expected.insert(expected.end(), ega_table.begin(), ega_table.end());
    const Bytes rest = {',', 0,    0,    0,    0,    1, 0, 1, 0, 0, // descriptor: 1 x 1, no flags
                        8,                                          // code size
                        4,   0x00, 0x0B, 0x04, 0x04, // clear (256), 5, end (257): 9 bits each
                        0,   ';'};
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(save_to_memory(10), expected);
}

TEST_F(Writer, CodeWidthGrowsAfterTheCodeThatFillsTheWidth) {
    // Code size 2: clear, 1, 6 ("1 1"), 1 at 3 bits; the end code at 4 bits. The code
    // size byte before the sub-block and the block terminator after it.
    Bytes out;
    {
        chart::Byte_sink sink(out);
        const Bytes four_ones = {1, 1, 1, 1};
        bool given = false;
        EXPECT_EQ(chart::encode_image(sink, 2,
                                      [&]() -> std::span<const uint8_t> {
                                          if (given) return {};
                                          given = true;
                                          return four_ones;
                                      }),
                  4);
    }
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out.front(), 2);
    EXPECT_EQ(out.back(), 0);
    EXPECT_EQ(Bytes(out.begin() + 1, out.end() - 1), Bytes({2, 0x8C, 0x53}));
}

TEST_F(Writer, LongImagesUseAllWidthsClearAndFullSubBlocks) {
    Bytes pixels = noisy_pixels(640, 480, 256, 5);
    put_picture(640, 480, pixels);
    Bytes file = save_to_memory(10);
    Data_blocks d = data_blocks(file);
    EXPECT_EQ(d.code_size, 8);
    ASSERT_GT(d.sizes.size(), 2u);
    for (size_t k = 0; k + 1 < d.sizes.size(); ++k)
        ASSERT_EQ(d.sizes[k], 254) << k;
    EXPECT_GE(d.sizes.back(), 1);
    EXPECT_LE(d.sizes.back(), 254);

    std::vector<Traced_code> codes = trace_codes(d.data, 8);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front().code, 256);
    EXPECT_EQ(codes.back().code, 257);
    int clears = 0, widest = 0;
    for (size_t k = 1; k < codes.size(); ++k) {
        widest = std::max(widest, codes[k].width);
        if (codes[k].code == 256) {
            ++clears;
            // A clear code is sent once code 4095 has been assigned, at 12 bits, and the
            // next code is 9 bits wide again.
            EXPECT_EQ(codes[k].width, 12);
            EXPECT_EQ(codes[k].table_size, 4096);
            ASSERT_LT(k + 1, codes.size());
            EXPECT_EQ(codes[k + 1].width, 9);
        }
    }
    EXPECT_EQ(widest, 12);
    EXPECT_GT(clears, 10);

    Decoded ref = giflib_decode(file);
    ASSERT_TRUE(ref.ok);
    EXPECT_EQ(ref.pixels, pixels);
}

TEST_F(Writer, GiflibReadsEveryPictureAndChartFilePixelForPixel) {
    struct Case {
        int w, h, colors;
        bool flat;
    };
    for (Case c : {Case{1, 1, 2, false}, Case{2, 3, 16, false}, Case{17, 5, 16, true},
                   Case{255, 2, 256, false}, Case{640, 480, 16, true}, Case{640, 480, 16, false},
                   Case{640, 480, 256, true}, Case{320, 1, 256, false}, Case{1, 480, 256, false}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Bytes pixels = c.flat ? flat_pixels(c.w, c.h, c.colors)
                              : noisy_pixels(c.w, c.h, c.colors, c.w * 3u + c.h);
        put_picture(c.w, c.h, pixels);
        Bytes picture = save_to_memory(10);
        Decoded ref = giflib_decode(picture);
        ASSERT_TRUE(ref.ok);
        EXPECT_EQ(ref.width, c.w);
        EXPECT_EQ(ref.height, c.h);
        EXPECT_FALSE(ref.interlaced);
        EXPECT_EQ(ref.pixels, pixels);
        ASSERT_EQ(ref.table.size(), 16u);
        for (int k = 0; k < 16; ++k) {
            EXPECT_EQ(ref.table[k].Red, ega_table[3 * k]);
            EXPECT_EQ(ref.table[k].Green, ega_table[3 * k + 1]);
            EXPECT_EQ(ref.table[k].Blue, ega_table[3 * k + 2]);
        }

        // A chart file is the same picture with its own signature and the settings
        // block before the code size: without those two giflib reads the same pixels.
        Bytes chart = save_to_memory(11);
        ASSERT_EQ(chart.size(), picture.size() + 259);
        EXPECT_EQ(Bytes(chart.begin(), chart.begin() + 6), Bytes({'C', 'H', 'T', 'V', '3', '2'}));
        Bytes as_gif = chart;
        std::copy_n("GIF87a", 6, as_gif.begin());
        as_gif.erase(as_gif.begin() + 71, as_gif.begin() + 71 + 259);
        EXPECT_EQ(as_gif, picture);
    }
}

TEST_F(Writer, OutputIsNoLargerThanGiflibs) {
    for (bool flat : {true, false}) {
        for (int colors : {16, 256}) {
            Bytes pixels = flat ? flat_pixels(640, 480, colors) : noisy_pixels(640, 480, colors, 9);
            put_picture(640, 480, pixels);
            Bytes ours = save_to_memory(10);
            Bytes theirs = giflib_encode({640, 480, 256, false, false, false, pixels, {}});
            // Same code size (8); the headers differ by the colour table's size.
            double ours_data = static_cast<double>(ours.size() - (13 + 48));
            double theirs_data = static_cast<double>(theirs.size() - (13 + 768));
            EXPECT_LE(ours_data, theirs_data * 1.01) << (flat ? "flat " : "noisy ") << colors;
        }
    }
}

// Palette entries the reader sets (1..14, not white, not a multiple of 8).
const int saved_palette[16] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 18, 27, 36, 45, 54, 55, 63};

// The settings of the chart that the round trip saves.
void set_saved_settings() {
    set_palette(saved_palette);
    for (int k = 1; k <= 253; ++k)
        symbol_table[k].symbol_color = (k * 7) % 16;
    Stitchs_per_inch = 7.25f;
    Rows_per_inch = 9.5f;
    Dash_line_across = 10;
    Dash_line_up_down = 5;
}

TEST_F(Writer, PicturesAndChartsLoadBackUnchanged) {
    set_saved_settings();
    // Indices of 16 and above stay in the image data although the table has 16 entries.
    Bytes pixels = noisy_pixels(123, 77, 256, 1);
    put_picture(123, 77, pixels);
    const int extent[4] = {start_i, end_i, start_j, end_j};

    for (int TYPE : {10, 11}) {
        SCOPED_TRACE(TYPE);
        Bytes file = save_to_memory(TYPE);
        if (TYPE == 11) {
            // The gauge and grid-line bytes after the 253 symbol colours.
            const size_t block = 71;
            EXPECT_EQ(file[block], 7); // symbol colour of entry 1
            EXPECT_EQ(file[block + 252], (253 * 7) % 16);
            EXPECT_EQ(file[block + 253], 7);
            EXPECT_EQ(file[block + 254], 9);
            EXPECT_EQ(file[block + 255], 10);
            EXPECT_EQ(file[block + 256], 5);
            EXPECT_EQ(file[block + 257], 25);
            EXPECT_EQ(file[block + 258], 50);
        }
        // Everything back to other values, then load.
        clear_whole_grid(0);
        set_palette(ega_palette);
        for (int k = 1; k <= 253; ++k)
            symbol_table[k].symbol_color = 1;
        Stitchs_per_inch = Rows_per_inch = 1.0f;
        Dash_line_across = Dash_line_up_down = 1;
        Image_width = Image_height = 1;

        ASSERT_EQ(load_bytes(file, TYPE), 0);
        EXPECT_EQ(VERSION, TYPE == 11 ? 32 : 7);
        EXPECT_EQ(Image_width, 123);
        EXPECT_EQ(Image_height, 77);
        EXPECT_EQ(start_i, extent[0]);
        EXPECT_EQ(end_i, extent[1]);
        EXPECT_EQ(start_j, extent[2]);
        EXPECT_EQ(end_j, extent[3]);
        EXPECT_EQ(grid_picture(), pixels);
        palettetype now;
        getpalette(&now);
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(now.colors[k], saved_palette[k]) << k;
        if (TYPE == 11) {
            for (int k = 1; k <= 253; ++k)
                ASSERT_EQ(symbol_table[k].symbol_color, (k * 7) % 16);
            EXPECT_EQ(Stitchs_per_inch, 7.25f);
            EXPECT_EQ(Rows_per_inch, 9.5f);
            EXPECT_EQ(Dash_line_across, 10);
            EXPECT_EQ(Dash_line_up_down, 5);
            // Saving again writes the same file.
            EXPECT_EQ(save_to_memory(11), file);
        }
        set_saved_settings(); // for the next kind
    }
}

TEST_F(Writer, GaugesKeepTheirHundredthsFromSaveToSave) {
    put_picture(2, 2, {1, 2, 3, 4});
    struct Case {
        float gauge;
        int whole, hundredths;
    };
    for (Case c : {Case{12.7f, 12, 70}, Case{12.69f, 12, 69}, Case{3.01f, 3, 1}, Case{9.99f, 9, 99},
                   Case{10.0f, 10, 0}, Case{0.29f, 0, 29}}) {
        SCOPED_TRACE(c.gauge);
        Stitchs_per_inch = c.gauge;
        Rows_per_inch = c.gauge;
        Bytes file = save_to_memory(11);
        EXPECT_EQ(file[71 + 253], c.whole);
        EXPECT_EQ(file[71 + 257], c.hundredths);
        Stitchs_per_inch = Rows_per_inch = 1.0f;
        ASSERT_EQ(load_bytes(file, 11), 0);
        EXPECT_EQ(Stitchs_per_inch, static_cast<float>(c.whole + c.hundredths / 100.0));
        EXPECT_EQ(save_to_memory(11), file);
    }
}

// ---- print images ----

TEST_F(Writer, PrintImageHeaderHoldsEveryRowThePageHas) {
    // A 3 x 2 chart of colour indices 1 and 2; row glyphs of a simple pattern.
    put_picture(3, 2, {1, 2, 1, 2, 2, 1});
    for (int z = 1; z < PRINT_GLYPHS; ++z)
        for (int k = 1; k < 9; ++k)
            print_stuff[z * 9 + k] = static_cast<unsigned char>(z * 37 + k);
    for (auto [V, H] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{1, 3}}) {
        SCOPED_TRACE(std::to_string(V) + " " + std::to_string(H));
        // The gauge whose cells are V wide and H high.
        Stitchs_per_inch = static_cast<float>(H);
        Rows_per_inch = static_cast<float>(V);
        put_picture(3, 2, {1, 2, 1, 2, 2, 1});
        ASSERT_EQ(Vertical_step_size, V);
        ASSERT_EQ(Horizontal_step_size, H);
        start_printing_i = start_i;
        end_printing_i = end_i;
        start_printing_j = start_j;
        end_printing_j = end_j;
        these_symbols[0] = 1;
        these_symbols[1] = 2;
        total_num_symbols = 2;
        Bytes file = save_to_memory(12);
        Data_blocks d = data_blocks(file);
        EXPECT_EQ(d.code_size, 4);
        const int width = file[6] + 256 * file[7];
        const int height = file[8] + 256 * file[9];
        EXPECT_EQ(width, 1 + 9 * V * 3);
        // Per grid row a ruled row and 9 H glyph rows, the bottom ruled row, and 10 rows
        // per legend line: three stitch columns hold one legend entry (every fifth
        // column), so the two symbols take two lines and a blank line ends the legend.
        EXPECT_EQ(height, 2 * (1 + 9 * H) + 1 + 3 * 10);

        // The data holds exactly width x height pixels, all dots (15) or none (0), and
        // giflib reads the whole page.
        Bytes all;
        chart::Byte_source src(std::span<const uint8_t>(file).subspan(71));
        EXPECT_EQ(chart::decode_image(src, width, height,
                                      [&](std::span<const uint8_t> row, bool) {
                                          all.insert(all.end(), row.begin(), row.end());
                                          return 0;
                                      })
                      .end,
                  chart::Decode_end::complete);
        EXPECT_EQ(all.size(), static_cast<size_t>(width) * height);
        for (uint8_t v : all)
            ASSERT_TRUE(v == 0 || v == 15);
        Decoded ref = giflib_decode(file);
        ASSERT_TRUE(ref.ok);
        EXPECT_EQ(ref.pixels, all);
        // The first row is ruled all across.
        EXPECT_EQ(std::count(all.begin(), all.begin() + width, 15), width);
    }
}

// ---- the safe save ----

class Safe_save : public Writer {
  protected:
    std::string dir;
    fs::path old_dir;
    void SetUp() override {
        Writer::SetUp();
        dir = test_support::make_temp_dir("files_save");
        old_dir = fs::current_path();
        fs::current_path(dir);
        put_picture(200, 100, noisy_pixels(200, 100, 16, 3));
    }
    void TearDown() override {
        fs::current_path(old_dir);
        fs::remove_all(dir);
    }
    // The names in the directory.
    std::vector<std::string> names() {
        std::vector<std::string> n;
        for (const auto& e : fs::directory_iterator(dir))
            n.push_back(e.path().filename());
        std::sort(n.begin(), n.end());
        return n;
    }
};

TEST_F(Safe_save, WritesTheFileAndReplacesAnOldOne) {
    test_support::write_file("CHART.GIF", "the old file");
    EXPECT_EQ(save_chart_file("CHART.GIF", 10), 0);
    EXPECT_EQ(names(), std::vector<std::string>({"CHART.GIF"}));
    Bytes file = read_bytes("CHART.GIF");
    EXPECT_EQ(file, save_to_memory(10));
    Decoded ref = giflib_decode(file);
    ASSERT_TRUE(ref.ok);
    EXPECT_EQ(ref.pixels, grid_picture());
}

TEST_F(Safe_save, AFailedSaveKeepsTheOldFileAndSaysSo) {
    fs::create_directory("ADIR.GIF");
    test_support::write_file("ADIR.GIF/inside", "x");
    EXPECT_EQ(save_chart_file("ADIR.GIF", 10), 24);
    EXPECT_TRUE(fs::is_directory("ADIR.GIF"));
    EXPECT_EQ(test_support::read_file("ADIR.GIF/inside"), "x");
    EXPECT_EQ(names(), std::vector<std::string>({"ADIR.GIF"}));

    EXPECT_EQ(save_chart_file("NODIR/CHART.GIF", 10), 24);
    EXPECT_EQ(names(), std::vector<std::string>({"ADIR.GIF"}));

    // A disk that fills up while the file is written: the old file stays whole.
    test_support::write_file("CHART.CHT", "the old chart");
    struct rlimit old_limit;
    getrlimit(RLIMIT_FSIZE, &old_limit);
    struct rlimit small = old_limit;
    small.rlim_cur = 4000;
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    int result = save_chart_file("CHART.CHT", 11);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(result, 24);
    EXPECT_EQ(test_support::read_file("CHART.CHT"), "the old chart");
    EXPECT_EQ(names(), std::vector<std::string>({"ADIR.GIF", "CHART.CHT"}));
}

TEST_F(Safe_save, ASinkThatCannotWriteFails) {
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full";
    {
        chart::Byte_sink sink(full);
        write_chart_image(&sink, 10);
        EXPECT_TRUE(sink.failed());
    }
    std::fclose(full);
}

} // namespace
