// The sample charts of the ready directory: made by gifcht-convert from ImageMagick's
// built-in pictures, with DMC thread keys (the knitting motif in free yarn colours at a
// knitting gauge); each opened with F2 and saved with F3 is the same file again, and its
// picture view on the 16-colour screen has the colours of the picture it was made from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "chart/codec.h"
#include "support/gif_read.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct Sample {
    const char* file;
    const char* picture; // ImageMagick's built-in picture it was made from
    int width, height;
    const char* brand; // the thread range of its key, "" for free colours
    float stitches_per_inch, rows_per_inch;
};

const Sample SAMPLES[] = {
    {"rose.cht", "rose:", 70, 46, "DMC", 10, 10},
    {"logo.cht", "logo:", 160, 120, "DMC", 10, 10},
    {"wizard.cht", "wizard:", 105, 140, "DMC", 10, 10},
    {"granite.cht", "granite:", 96, 96, "DMC", 10, 10},
    {"motif.cht", "rose:", 40, 37, "", 5, 7},
};

// A copy of the ready directory in which the sample is the only chart file, so that the
// F2 list's first file is the sample.
std::string dir_with_only(const Sample& s) {
    const std::string dir = test_support::make_ready_dir("samples");
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".cht" && entry.path().filename() != s.file)
            fs::remove(entry.path());
    return dir;
}

class Samples : public testing::TestWithParam<Sample> {};

TEST_P(Samples, AreChartsWithTheirThreadKey) {
    const Sample& s = GetParam();
    auto read = chart::read_chart_file(std::string(GIFCHT_BINARY_DIR) + "/run/" + s.file);
    ASSERT_TRUE(std::holds_alternative<chart::Chart>(read)) << s.file;
    const chart::Chart& c = std::get<chart::Chart>(read);
    EXPECT_EQ(c.width, s.width);
    EXPECT_EQ(c.height, s.height);
    EXPECT_FLOAT_EQ(c.gauge.stitches_per_inch, s.stitches_per_inch);
    EXPECT_FLOAT_EQ(c.gauge.rows_per_inch, s.rows_per_inch);
    int threads = 0;
    for (const auto& thread : c.key)
        if (thread) {
            ++threads;
            EXPECT_EQ(thread->brand, s.brand) << thread->code;
        }
    EXPECT_GE(threads, 2);
}

TEST_P(Samples, OpenedAndSavedStayTheSame) {
    const Sample& s = GetParam();
    const std::string dir = dir_with_only(s);
    auto run = test_support::run_program(
        dir, "key F2\nkey Down\nkey Enter\nkey F3\nkey Down\nkey Enter\ntype again\nkey Enter\n");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string saved = test_support::read_file(dir + "/AGAIN.CHT");
    ASSERT_FALSE(saved.empty()) << "nothing saved";
    EXPECT_TRUE(saved == test_support::read_file(dir + "/" + s.file)) << s.file << " changed";
}

// The mean colour of a picture region, by ImageMagick.
bool mean_colour(const std::string& command, double rgb[3]) {
    std::FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr) return false;
    int n = std::fscanf(out, "%lf %lf %lf", &rgb[0], &rgb[1], &rgb[2]);
    ::pclose(out);
    return n == 3;
}

// At 10 stitches and 10 rows per inch the picture view shows one pixel per stitch, the
// chart's top row under the option line. Its mean colour is the picture's, give or take
// what 16 screen colours and the view's box lines make of it.
TEST_P(Samples, ThePictureViewHasThePicturesColours) {
    const Sample& s = GetParam();
    if (s.stitches_per_inch != s.rows_per_inch) GTEST_SKIP() << "not one pixel per stitch";
    const std::string dir = dir_with_only(s);
    auto run = test_support::run_program(dir, "key F2\nkey Down\nkey Enter\nkey Alt-V\n"
                                              "shot view.png\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string format = " -scale '1x1!' -format '%[fx:255*r] %[fx:255*g] %[fx:255*b]' info:";
    double shown[3], picture[3];
    const int top = 9;
    const int height = std::min(s.height, 350 - top);
    ASSERT_TRUE(mean_colour("convert '" + dir + "/view.png' -crop " + std::to_string(s.width) +
                                "x" + std::to_string(height) + "+0+" + std::to_string(top) +
                                " +repage" + format,
                            shown));
    ASSERT_TRUE(mean_colour(std::string("convert ") + s.picture + " -resize '" +
                                std::to_string(s.width) + "x" + std::to_string(s.height) +
                                "!' -crop " + std::to_string(s.width) + "x" +
                                std::to_string(height) + "+0+0 +repage" + format,
                            picture));
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(shown[k], picture[k], 30.0) << s.file << " channel " << k;
}

INSTANTIATE_TEST_SUITE_P(ReadyDirectory, Samples, testing::ValuesIn(SAMPLES));

// The sample pictures (F1): opened and saved as a picture with F4 they keep every stitch,
// and a white background shows white, as the empty stitches it has become.
struct Picture_sample {
    const char* file;
    int list_row; // its row in the F1 list (row 0 is CANCEL)
    bool white_background;
};

const Picture_sample PICTURES[] = {
    {"checks.gif", 1, false},
    {"logo.gif", 2, true},
    {"rose.gif", 3, false},
    {"wizard.gif", 4, true},
};

class Pictures : public testing::TestWithParam<Picture_sample> {};

TEST_P(Pictures, OpenedAndSavedKeepEveryStitch) {
    const Picture_sample& p = GetParam();
    const std::string dir = test_support::make_ready_dir("sample_pictures");
    std::string script = "key F1\n";
    for (int k = 0; k < p.list_row; ++k)
        script += "key Down\n";
    script += "key Enter\nkey Alt-V\nshot view.png\nkey Esc\n"
              "key F4\nkey Down\nkey Enter\ntype again\nkey Enter\n";
    auto run = test_support::run_program(dir, script);
    ASSERT_EQ(run.status, 0) << run.output;
    const auto before = test_support::read_gif(dir + "/" + p.file);
    const auto after = test_support::read_gif(dir + "/AGAIN.GIF");
    EXPECT_EQ(after.rows(), before.rows()) << p.file;
    if (p.white_background) {
        test_support::Picture view;
        ASSERT_TRUE(test_support::read_png(dir + "/view.png", &view));
        EXPECT_EQ(view.at(1, 10), 0xFFFFFFu) << p.file << ": the background is not white";
        EXPECT_EQ(before.at(0, 0), 0) << p.file << ": the background is not empty";
    }
}

INSTANTIATE_TEST_SUITE_P(ReadyDirectory, Pictures, testing::ValuesIn(PICTURES));

} // namespace
