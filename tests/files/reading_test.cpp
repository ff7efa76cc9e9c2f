// The open command's reading of the image data into the grid, through the chart
// library's decoder: hand-made streams, the placement of pictures in the grid, interlaced
// passes, broken data, and files written by giflib and ImageMagick compared with giflib's
// own decoding.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "chart/decoder.h"
#include "files/loadsymb.h"
#include "gif_fixtures.h"
#include "shell/gauge.h"
#include "shell/view_cursor.h"
#include "support/test_support.h"

using namespace gif_fixtures;

namespace {

class Decoder : public ::testing::Test {
  protected:
    void SetUp() override {
        start();
        clear_whole_grid(0);
    }
};

// A 2 x 2 picture of colour 1, code size 2: clear (4), 1, 6 (the code being defined:
// "1 1"), 1 at 3 bits, then the end code (5) at 4 bits: 0x538C.
const Bytes two_by_two = {'G',  'I',  'F',  '8', '7', 'a', // signature
                          2,    0,    2,    0,             // screen 2 x 2
                          0x81, 0,    0, // global table of 4 entries, background, aspect
                          0,    0,    0,    255, 0,   0,
                          0,    255,  0,    0,   0,   255, // black, red, green, blue
                          ',',  0,    0,    0,   0,        // image separator, left, top
                          2,    0,    2,    0,   0,        // 2 x 2, not interlaced, no local table
                          2,                               // code size
                          2,    0x8C, 0x53,                // one sub-block: the five codes
                          0,    ';'};

// Rows the consumer was given.
struct Row {
    Bytes pixels;
    int reset;
};
std::vector<Row> rows_seen;

// Runs the decoder on image data (code size byte on) for a w-wide image of as many rows
// as the grid holds.
chart::Decode_end decode_data(const Bytes& data, int w) {
    rows_seen.clear();
    chart::Byte_source src(data);
    return chart::decode_image(src, w, GRID_ROWS, [](std::span<const uint8_t> row, bool first) {
               rows_seen.push_back({Bytes(row.begin(), row.end()), first ? 1 : 0});
               return 0;
           }).end;
}

// A picture file of w x h around image data (code size byte on).
Bytes picture_around(int w, int h, const Bytes& data) {
    Bytes file = {'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0, 0, 0, ',', 0, 0, 0, 0};
    file.insert(file.end(), {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8),
                             static_cast<uint8_t>(h), static_cast<uint8_t>(h >> 8), 0});
    file.insert(file.end(), data.begin(), data.end());
    file.push_back(';');
    return file;
}

// Packs codes of the given widths least significant bit first into one sub-block.
Bytes pack_codes(int code_size, const std::vector<std::pair<int, int>>& codes) {
    Bytes data;
    uint64_t acc = 0;
    int bits = 0;
    Bytes packed;
    for (auto [code, width] : codes) {
        acc |= static_cast<uint64_t>(code) << bits;
        bits += width;
        while (bits >= 8) {
            packed.push_back(static_cast<uint8_t>(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    }
    if (bits > 0) packed.push_back(static_cast<uint8_t>(acc));
    data.push_back(static_cast<uint8_t>(code_size));
    for (size_t k = 0; k < packed.size(); k += 255) {
        size_t n = std::min<size_t>(255, packed.size() - k);
        data.push_back(static_cast<uint8_t>(n));
        data.insert(data.end(), packed.begin() + static_cast<long>(k),
                    packed.begin() + static_cast<long>(k + n));
    }
    data.push_back(0);
    return data;
}

TEST_F(Decoder, HandMadeStreamWithTheCodeBeingDefined) {
    ASSERT_EQ(load_bytes(two_by_two), 0);
    EXPECT_EQ(grid_picture(), Bytes({1, 1, 1, 1}));
    EXPECT_EQ(NUM_OF_SYMBOLS, 4);
}

TEST_F(Decoder, PlacementInTheGrid) {
    struct Case {
        int w, h, start_i, end_i, start_j, end_j;
    };
    for (Case c : {Case{640, 480, 0, 639, 0, 479}, Case{3, 3, 318, 320, 239, 241},
                   Case{2, 2, 319, 320, 239, 240}, Case{1, 1, 319, 319, 240, 240},
                   Case{639, 479, 0, 638, 1, 479}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Bytes pixels = noisy_pixels(c.w, c.h, 16, 7);
        put_picture(c.w, c.h, pixels);
        EXPECT_EQ(start_i, c.start_i);
        EXPECT_EQ(end_i, c.end_i);
        EXPECT_EQ(start_j, c.start_j);
        EXPECT_EQ(end_j, c.end_j);
        EXPECT_EQ(grid_picture(), pixels);
        EXPECT_EQ(LEFT, start_i - 320);
        EXPECT_EQ(RIGHT, end_i - 320);
        EXPECT_EQ(TOP, 240 - start_j);
        EXPECT_EQ(BOTTOM, 240 - end_j);
    }
}

TEST_F(Decoder, CentreAndCursorWithStepSizes) {
    // At 2 stitches and 3 rows per inch the cells are 3 wide and 2 high. 4 x 3: LEFT -2,
    // RIGHT 1, TOP 1, BOTTOM -1 before scaling; cursor at the unscaled centre (0, 0);
    // centre from the scaled extent.
    Stitchs_per_inch = 2.0f;
    Rows_per_inch = 3.0f;
    put_picture(4, 3, Bytes(12, 1));
    ASSERT_EQ(Vertical_step_size, 3);
    ASSERT_EQ(Horizontal_step_size, 2);
    EXPECT_EQ(LEFT, -6);
    EXPECT_EQ(RIGHT, 3);
    EXPECT_EQ(TOP, 2);
    EXPECT_EQ(BOTTOM, -2);
    EXPECT_EQ(cursor_x, 0.0f);
    EXPECT_EQ(cursor_y, 0.0f);
    // CENTER_X = 3 - 9/2 = -1, not a multiple of 3: + 1 -> 0. CENTER_Y = 2 - 2 = 0.
    EXPECT_EQ(CENTER_X, 0);
    EXPECT_EQ(CENTER_Y, 0);
    EXPECT_EQ(center_x, 0.0f);
    // At 4 stitches and 1 row per inch the cells are 1 wide and 4 high. 6 x 5: TOP 2 * 4,
    // BOTTOM -2 * 4; RIGHT 2, LEFT -3; CENTER_X 2 - 5/2 = 0, CENTER_Y 8 - 8 = 0.
    Stitchs_per_inch = 4.0f;
    Rows_per_inch = 1.0f;
    put_picture(6, 5, Bytes(30, 1));
    ASSERT_EQ(Vertical_step_size, 1);
    ASSERT_EQ(Horizontal_step_size, 4);
    EXPECT_EQ(TOP, 8);
    EXPECT_EQ(BOTTOM, -8);
    EXPECT_EQ(CENTER_X, 0);
    EXPECT_EQ(CENTER_Y, 0);
    // The cursor keeps the unscaled centre: RIGHT 2 - (2 - -3)/2 = 0, TOP 2 - 4/2 = 0.
    EXPECT_EQ(cursor_x, 0.0f);
    // 5 x 4 at the same gauge: RIGHT 1, LEFT -3: the unscaled centre is -1.
    put_picture(5, 4, Bytes(20, 1));
    EXPECT_EQ(cursor_x, -1.0f);
    EXPECT_EQ(CENTER_X, -1);
}

TEST_F(Decoder, InterlacedRowsGoToTheirPasses) {
    // giflib writes the rows in the stream order of the four passes; row y holds 10 + y.
    for (int h : {1, 2, 3, 4, 5, 8, 9, 17}) {
        SCOPED_TRACE(h);
        Bytes pixels;
        for (int y = 0; y < h; ++y)
            pixels.push_back(static_cast<uint8_t>(10 + y));
        ASSERT_EQ(load_bytes(giflib_encode({1, h, 256, false, true, false, pixels, {}})), 0);
        EXPECT_EQ(grid_picture(), pixels);
        EXPECT_EQ(grid_rows_loaded(), h);
        EXPECT_EQ(NUM_OF_SYMBOLS, h);
    }
}

TEST_F(Decoder, SurplusRowsAreDroppedAndTheShortLastRowIsHandedOn) {
    // Seven pixels of colour 1 for a 3-wide image (rows of 3, 3 and 1), every code a
    // root; the width grows to 4 bits once the table reaches code 8.
    const std::vector<std::pair<int, int>> codes = {{4, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 4},
                                                    {1, 4}, {1, 4}, {1, 4}, {5, 4}};
    EXPECT_EQ(decode_data(pack_codes(2, codes), 3), chart::Decode_end::complete);
    ASSERT_EQ(rows_seen.size(), 3u);
    EXPECT_EQ(rows_seen[0].pixels, Bytes({1, 1, 1}));
    EXPECT_EQ(rows_seen[0].reset, 1);
    EXPECT_EQ(rows_seen[1].reset, 0);
    EXPECT_EQ(rows_seen[2].pixels, Bytes({1}));

    // Into the grid: a 3 x 1 picture given 7 pixels keeps the first row only.
    EXPECT_EQ(load_bytes(picture_around(3, 1, pack_codes(2, codes))), 0);
    EXPECT_EQ(grid_picture(), Bytes({1, 1, 1}));
    EXPECT_EQ(NUM_OF_SYMBOLS, 3);
}

TEST_F(Decoder, MissingOrBadCodeSizesFailTheLoad) {
    EXPECT_EQ(decode_data({}, 4), chart::Decode_end::no_code_size);
    for (uint8_t size : {1, 10, 255}) {
        EXPECT_EQ(decode_data({size, 0}, 4), chart::Decode_end::bad_code_size);
        EXPECT_EQ(load_bytes(picture_around(4, 4, {size, 0})), 28);
    }
    EXPECT_EQ(load_bytes(picture_around(4, 4, {})), 28);
    EXPECT_TRUE(rows_seen.empty());
}

TEST_F(Decoder, DataThatEndsEarlyKeepsTheGridAsItWas) {
    // The previous chart: a 2 x 2 picture.
    ASSERT_EQ(load_bytes(two_by_two), 0);
    const int old_start_j = start_j, old_TOP = TOP;
    struct Case {
        const char* what;
        Bytes data;
    };
    for (const Case& c :
         {Case{"only the end code", pack_codes(2, {{5, 3}})},
          Case{"clear then end", pack_codes(2, {{4, 3}, {5, 3}})},
          Case{"clears then end", pack_codes(2, {{4, 3}, {4, 3}, {5, 3}})},
          Case{"ends after a clear", Bytes{2, 1, 4}}, Case{"no sub-block", Bytes{2}},
          Case{"an empty sub-block", Bytes{2, 0, 2, 0x8C, 0x53, 0}}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(load_bytes(picture_around(5, 5, c.data)), 0);
        EXPECT_EQ(grid_rows_loaded(), 0);
        EXPECT_EQ(start_j, old_start_j);
        EXPECT_EQ(TOP, old_TOP);
        EXPECT_EQ(Image_width, 2);
        EXPECT_EQ(Image_height, 2);
        EXPECT_EQ(grid_picture(), Bytes({1, 1, 1, 1}));
    }
}

// A chart file whose image data gives no row leaves the chart that was open whole: its
// stitches, and what lies after them in its file (the thread key, the stitches that are
// not full crosses, the pattern settings).
TEST_F(Decoder, AChartFileWithoutRowsLeavesTheOpenChartWhole) {
    chart::Chart open = chart::blank_chart(4, 3);
    open.stitches = noisy_pixels(4, 3, 16, 5);
    open.key[2] = chart::Thread{"DMC", "310", "Black", {0, 0, 0}};
    open.extras.knots.push_back({1, 1, chart::Knot_kind::bead, 2});
    open.pattern.title = "The open one";
    ASSERT_EQ(load_bytes(chart::write_chart(open, chart::File_kind::chart), 11), 0);
    const chart::Thread_key key = thread_key;
    const chart::Stitch_extras extras = stitch_extras;
    const chart::Pattern_settings pattern = pattern_settings;
    ASSERT_FALSE(extras.empty());

    chart::Chart empty = chart::blank_chart(5, 5);
    Bytes file = chart::write_chart(empty, chart::File_kind::chart);
    const size_t data = 13 + 48 + 10 + 259; // after the settings block: the code size
    file.resize(data);
    file.insert(file.end(), {2, 2, 0x05, 0x00, 0, ';'}); // the end code alone
    EXPECT_EQ(load_bytes(file, 11), 0);
    EXPECT_EQ(grid_rows_loaded(), 0);
    EXPECT_EQ(grid_picture(), open.stitches);
    EXPECT_EQ(thread_key, key);
    EXPECT_EQ(stitch_extras, extras);
    EXPECT_EQ(pattern_settings, pattern);
}

TEST_F(Decoder, DataCutOffInsideARowKeepsTheRowsBefore) {
    Bytes pixels = noisy_pixels(20, 10, 16, 3);
    Bytes file = giflib_encode({20, 10, 16, false, false, false, pixels, {}});
    // Cut the file at every length inside its image data: never more rows than there
    // were whole rows' worth of data, and the rows given are right.
    for (size_t cut = 13 + 48 + 11; cut < file.size(); ++cut) {
        Bytes part(file.begin(), file.begin() + static_cast<long>(cut));
        clear_whole_grid(0);
        ASSERT_EQ(load_bytes(part), 0);
        int rows = grid_rows_loaded();
        if (rows == 0) continue;
        Bytes got = grid_picture();
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(got[y * 20 + x], pixels[y * 20 + x]) << "cut " << cut;
        for (int y = rows; y < 10; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(got[y * 20 + x], 0);
    }
}

TEST_F(Decoder, MalformedCodesStayInsideTheTables) {
    struct Case {
        const char* what;
        Bytes data;
        Bytes expected;
    };
    const std::vector<Case> cases = {
        // A code beyond the table is decoded as the one being defined: old (1) + 1.
        {"code beyond the table", pack_codes(2, {{4, 3}, {1, 3}, {7, 3}, {5, 3}}), {1, 1, 1}},
        // After a clear a code beyond the table is taken as 0.
        {"beyond the table after a clear", pack_codes(2, {{4, 3}, {7, 3}, {5, 3}}), {0}},
        // No clear code first: the first code is an ordinary one.
        {"no clear code first", pack_codes(2, {{2, 3}, {3, 3}, {7, 4}, {5, 4}}), {2, 3, 2, 3}},
        // Code size 9 with 12-bit codes: roots above 255 keep their low byte.
        {"code size 9", pack_codes(9, {{512, 10}, {300, 10}, {514, 10}, {513, 10}}), {44, 44, 44}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decode_data(c.data, 100), chart::Decode_end::complete);
        ASSERT_EQ(rows_seen.size(), 1u);
        EXPECT_EQ(rows_seen[0].pixels, c.expected);
    }
}

TEST_F(Decoder, CodesAtTwelveBitsWithAFullTableKeepDecoding) {
    // 4094 entries fill the table; then codes stay 12 bits wide and make no entries.
    std::vector<std::pair<int, int>> codes = {{4, 3}};
    int slot = 6, width = 3;
    Bytes expected;
    for (int k = 0; k < 4200; ++k) {
        codes.push_back({k % 4, width});
        expected.push_back(static_cast<uint8_t>(k % 4));
        if (k > 0 && slot < 4096) ++slot;
        if (slot >= (1 << width) && width < 12) ++width;
    }
    codes.push_back({5, width});
    EXPECT_EQ(decode_data(pack_codes(2, codes), 10000), chart::Decode_end::complete);
    ASSERT_EQ(rows_seen.size(), 1u);
    EXPECT_EQ(rows_seen[0].pixels, expected);
}

// ---- files from giflib ----

struct Giflib_case {
    int w, h, colors;
    bool gif89, interlaced, local_table;
};

TEST_F(Decoder, FilesWrittenByGiflibLoadAsGiflibReadsThem) {
    std::vector<Giflib_case> cases;
    for (int colors : {2, 4, 8, 16, 32, 64, 128, 256})
        cases.push_back({37, 23, colors, colors % 32 == 0, colors == 8 || colors == 128,
                         colors == 4 || colors == 64});
    for (Giflib_case c :
         {Giflib_case{1, 1, 2, false, false, false}, Giflib_case{1, 1, 256, true, true, true},
          Giflib_case{640, 480, 256, false, false, false},
          Giflib_case{640, 480, 16, true, true, false}, Giflib_case{640, 1, 16, false, false, true},
          Giflib_case{1, 480, 16, false, true, false}, Giflib_case{5, 3, 16, false, true, false},
          Giflib_case{7, 4, 16, false, true, false}})
        cases.push_back(c);
    for (const Giflib_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " colours " +
                     std::to_string(c.colors) + (c.interlaced ? " interlaced" : "") +
                     (c.local_table ? " local table" : "") + (c.gif89 ? " 89a" : " 87a"));
        Bytes pixels = noisy_pixels(c.w, c.h, c.colors, 11u * c.w + c.h);
        if (c.w == 640 && c.colors == 16) pixels = flat_pixels(c.w, c.h, 16);
        Bytes file =
            giflib_encode({c.w, c.h, c.colors, c.gif89, c.interlaced, c.local_table, pixels, {}});
        Decoded ref = giflib_decode(file);
        ASSERT_TRUE(ref.ok);
        ASSERT_EQ(ref.pixels, pixels);
        ASSERT_EQ(load_bytes(file), 0);
        EXPECT_EQ(VERSION, c.gif89 ? 9 : 7);
        EXPECT_EQ(Image_width, c.w);
        EXPECT_EQ(Image_height, c.h);
        EXPECT_EQ(grid_picture(), ref.pixels);
    }
}

// ---- files from ImageMagick ----

std::string convert_program() {
    if (std::filesystem::exists("/usr/bin/convert")) return "/usr/bin/convert";
    return "convert";
}

TEST_F(Decoder, FilesWrittenByImageMagickLoadAsGiflibReadsThem) {
    std::string dir = test_support::make_temp_dir("files_magick");
    struct Case {
        const char* name;
        std::string args;
    };
    const std::vector<Case> cases = {
        {"plasma16", "-size 97x61 plasma:fractal -colors 16 +dither"},
        {"plasma4", "-size 33x17 plasma:fractal -colors 4 +dither"},
        {"gradient8", "-size 120x90 gradient:red-blue -colors 8"},
        {"noise256", "-size 640x480 xc: +noise Random -colors 256"},
        {"interlaced", "-size 200x150 plasma:fractal -colors 32 -interlace GIF"},
        {"one", "-size 1x1 xc:red"},
        {"bw", "-size 64x64 pattern:checkerboard -colors 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir + "/" + c.name + ".gif";
        std::string cmd = convert_program() + " " + c.args + " " + path + " 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        Bytes file = read_bytes(path);
        ASSERT_GT(file.size(), 13u);
        Decoded ref = giflib_decode(file);
        ASSERT_TRUE(ref.ok);
        bool has_extension = strip_extensions(file).size() != file.size();
        if (has_extension) {
            // As written (with its extension block before the image) it is refused.
            EXPECT_EQ(load_bytes(file), 25);
            file = strip_extensions(file);
        }
        ASSERT_EQ(load_bytes(file), 0);
        EXPECT_EQ(grid_picture(), ref.pixels);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(Decoder, DataThatGoesOnAfterTheLastRowIsPassedOver) {
    // Image data of 0xFF bytes: every code defines a string one pixel longer than the last,
    // far more pixels than the picture has. The grid takes its rows and no more, and the
    // file's trailer follows the data as before.
    for (int h : {480, 7, 1}) {
        SCOPED_TRACE(h);
        Bytes file = {'G', 'I', 'F', '8', '7', 'a', 0x80, 2, 0xE0, 1, 0, 0, 0};
        const Bytes descriptor = {
            ',', 0, 0, 0, 0, 0x80, 2, static_cast<uint8_t>(h), static_cast<uint8_t>(h >> 8), 0, 8};
        file.insert(file.end(), descriptor.begin(), descriptor.end());
        for (int block = 0; block < 400; ++block) {
            file.push_back(255);
            file.insert(file.end(), 255, 0xFF);
        }
        file.push_back(0);
        file.push_back(';');
        chart::Byte_source src(file);
        EXPECT_EQ(load_chart_source(src, 10), 0);
        EXPECT_EQ(grid_rows_loaded(), h);
        EXPECT_EQ(end_j - start_j + 1, h);
        EXPECT_EQ(src.get(), ';');
    }
}

// ---- the regression inputs: broken files found by fuzzing ----

TEST_F(Decoder, RegressionInputsLoadWithoutHarm) {
    std::filesystem::path dir =
        std::filesystem::path(GIFCHT_SOURCE_DIR) / "tests/fuzz/regressions/chart_reader";
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        Bytes file = read_bytes(entry.path().string());
        load_bytes(file, 10);
        load_bytes(file, 11);
        EXPECT_GE(start_j, 0);
        EXPECT_LE(end_j, 479);
    }
}

} // namespace
