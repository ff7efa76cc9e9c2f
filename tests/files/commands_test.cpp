// The open and save commands through the real file list, headless
// (tests/scripts/files_open_save.script): F1 opens a picture, F4 and F3 save it as a
// picture and as a chart file under new names, F1 and F2 open those again, and F9 saves
// over the chart file and ends the program. Every file written is read by giflib.
#include <gtest/gtest.h>

#include <filesystem>

#include "chart/codec.h"
#include "gif_fixtures.h"
#include "support/chart_files.h"
#include "support/test_support.h"

using namespace gif_fixtures;
namespace fs = std::filesystem;

namespace {

constexpr int W = 37, H = 23;

// The chart file as a plain GIF87a file: its own signature and the settings block out.
Bytes chart_as_picture(const Bytes& chart) {
    Bytes b = chart;
    std::copy_n("GIF87a", 6, b.begin());
    b.erase(b.begin() + 71, b.begin() + 71 + 259);
    return b;
}

TEST(File_list_run, OpenAndSaveThroughTheFileList) {
    const std::string dir = test_support::make_ready_dir("files_commands");
    const Bytes pixels = noisy_pixels(W, H, 16, 4);
    const Bytes picture = giflib_encode({W, H, 16, false, false, false, pixels, {}});
    {
        std::FILE* f = std::fopen((dir + "/APIC.GIF").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(picture.data(), 1, picture.size(), f);
        std::fclose(f);
    }
    const std::string script = test_support::read_file(std::string(GIFCHT_SOURCE_DIR) +
                                                       "/tests/scripts/files_open_save.script");
    const auto run = test_support::run_program(dir, script, {{"GIFCHT_SCRIPT_IDLE", "2000"}});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(fs::exists(dir + "/files_never.png")) << "F9 did not end the program";

    // The picture saved with F4.
    const Decoded copy = giflib_decode(read_bytes(dir + "/COPY.GIF"));
    ASSERT_TRUE(copy.ok);
    EXPECT_EQ(copy.width, W);
    EXPECT_EQ(copy.height, H);
    EXPECT_EQ(copy.pixels, pixels);

    // The chart file, written by F3 and again by F9.
    const Bytes chart = read_bytes(dir + "/MINE.CHT");
    ASSERT_GT(chart.size(), 71u + 259u);
    EXPECT_EQ(Bytes(chart.begin(), chart.begin() + 6), Bytes({'C', 'H', 'T', 'V', '3', '2'}));
    const Decoded as_picture = giflib_decode(chart_as_picture(chart));
    ASSERT_TRUE(as_picture.ok);
    EXPECT_EQ(as_picture.pixels, pixels);

    // Each load showed the same chart in the same colours; only the status line differs.
    test_support::Picture opened, copy_opened, chart_opened;
    ASSERT_TRUE(test_support::read_png(dir + "/files_opened.png", &opened));
    ASSERT_TRUE(test_support::read_png(dir + "/files_copy_opened.png", &copy_opened));
    ASSERT_TRUE(test_support::read_png(dir + "/files_chart_opened.png", &chart_opened));
    EXPECT_TRUE(opened.same_region(copy_opened, 0, 40, 639, 300));
    EXPECT_TRUE(opened.same_region(chart_opened, 0, 40, 639, 300));

    // No temporary file of the safe save is left.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".~"), std::string::npos) << e.path();
    fs::remove_all(dir);
}

using test_support::read_chart_ok;

TEST(File_list_run, AChartKeepsItsThreadKeyUntilASymbolChangesColour) {
    const std::string dir = test_support::make_ready_dir("files_thread_key");
    chart::Chart keyed = chart::blank_chart(W, H);
    keyed.stitches = noisy_pixels(W, H, 5, 6);
    keyed.gauge = {14.0f, 11.5f};
    keyed.key[1] = chart::Thread{"DMC", "310", "Black", {0, 0, 0}};
    keyed.key[2] = chart::Thread{"DMC", "BLANC", "White", {0xfc, 0xfb, 0xf8}};
    keyed.key[4] = chart::Thread{"Anchor", "1", "White \xe2\x80\x93 bright", {255, 255, 255}};
    // And stitches beyond the full crosses, which go through open and save as the key does.
    keyed.extras.parts = {{0, 0, chart::Part_kind::three_quarter, chart::Corner::top_right, 2}};
    keyed.extras.lines = {{0, 0, 2 * W, 2 * H, 1, 2}, {3, 3, 4, 3, 4, 0}};
    keyed.extras.knots = {{2 * W, 0, chart::Knot_kind::bead, 1}};
    keyed.extras.line_strands[1] = 1;
    const Bytes keyed_file = chart::write_chart(keyed, chart::File_kind::chart);
    {
        std::FILE* f = std::fopen((dir + "/KEYED.CHT").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(keyed_file.data(), 1, keyed_file.size(), f);
        std::fclose(f);
        const Bytes picture =
            giflib_encode({W, H, 16, false, false, false, noisy_pixels(W, H, 16, 4), {}});
        f = std::fopen((dir + "/APIC.GIF").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(picture.data(), 1, picture.size(), f);
        std::fclose(f);
    }
    const std::string script = test_support::read_file(std::string(GIFCHT_SOURCE_DIR) +
                                                       "/tests/scripts/files_thread_key.script");
    const auto run = test_support::run_program(dir, script, {{"GIFCHT_SCRIPT_IDLE", "2000"}});
    ASSERT_EQ(run.status, 0) << run.output;

    // Opened and saved again, the chart keeps its key, and its file is the file it was.
    const chart::Chart saved = read_chart_ok(dir + "/SAVED.CHT");
    EXPECT_EQ(saved.key, keyed.key);
    EXPECT_EQ(saved.extras, keyed.extras);
    EXPECT_EQ(saved.stitches, keyed.stitches);
    EXPECT_EQ(read_bytes(dir + "/SAVED.CHT"), keyed_file);

    // Symbol 1 in another colour has lost its thread; the others keep theirs.
    const chart::Chart recolored = read_chart_ok(dir + "/RECOLOR.CHT");
    EXPECT_EQ(recolored.symbol_colors[1], 3);
    chart::Thread_key without_1 = keyed.key;
    without_1[1].reset();
    EXPECT_EQ(recolored.key, without_1);
    EXPECT_EQ(recolored.extras, keyed.extras);

    // A picture has no key, nor has a new chart; their files have no key block.
    for (const char* name : {"/PICTURE.CHT", "/EMPTY.CHT"}) {
        SCOPED_TRACE(name);
        const Bytes file = read_bytes(dir + name);
        ASSERT_GE(file.size(), 2u);
        EXPECT_EQ(file[file.size() - 2], 0); // the image data's terminator, then the trailer
        EXPECT_FALSE(read_chart_ok(dir + name).has_key());
        EXPECT_TRUE(read_chart_ok(dir + name).extras.empty());
    }
    fs::remove_all(dir);
}

} // namespace
