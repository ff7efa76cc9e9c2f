// Loading pictures of every kind through libvips and bringing them to the chart's size:
// the fixtures are made at test time by ImageMagick from its built-in pictures and from
// pictures typed in here.
#include "import/picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vips/vips8>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using import::Picture;

class PictureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        import::start_vips("test");
        dir_ = test_support::make_temp_dir("import_picture");
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Runs ImageMagick's convert with the arguments, making dir/name; the path.
    std::string magick(const std::string& args, const std::string& name) {
        std::string path = dir_ + "/" + name;
        std::string cmd = "convert " + args + " '" + path + "' 2>/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return path;
    }
    Picture load(const std::string& path, int w, int h) {
        auto r = import::load_picture(path, w, h);
        if (auto* e = std::get_if<import::Error>(&r)) {
            ADD_FAILURE() << path << ": error " << static_cast<int>(e->code);
            return {};
        }
        return std::get<Picture>(r);
    }
    std::pair<int, int> size_of(const std::string& path) {
        auto r = import::picture_size(path);
        if (auto* e = std::get_if<import::Error>(&r)) {
            ADD_FAILURE() << path << ": error " << static_cast<int>(e->code);
            return {};
        }
        return std::get<std::pair<int, int>>(r);
    }
    std::string dir_;
};

struct Size_case {
    int width, height;
    import::Size_request request;
    int stitches, rows; // 0, 0: an error is expected
    // For an error: the part of the request to blame, the size it makes and whether that
    // counts rows.
    import::Size_field blamed = import::Size_field::stitches;
    long makes = 0;
    bool makes_rows = false;
};

TEST(ChartSize, FollowsThePictureAndTheGauge) {
    using R = import::Size_request;
    const Size_case cases[] = {
        {100, 50, R{}, 100, 50},                             // smaller: a stitch a pixel
        {150, 75, R{}, 150, 75},                             // just as large: the same
        {640, 480, R{}, 150, 113},                           // 150 stitches across
        {1280, 480, R{}, 150, 56},                           // wide
        {3000, 4000, R{}, 113, 150},                         // tall: 150 rows
        {100, 300, R{}, 50, 150},                            // tall, narrower than 150
        {40, 120, R{}, 40, 120},                             // tall and smaller
        {10000, 10, R{}, 150, 1},                            // a strip keeps one row
        {140, 140, R{0, 0, 0, 0, {22, 30}}, 110, 150},       // knitted: tall at the gauge
        {100, 100, R{0, 0, 0, 0, {22, 30}}, 100, 136},       // narrower: rows at the gauge
        {300, 100, R{0, 0, 0, 0, {22, 30}}, 150, 68},        // wide at the gauge
        {200, 100, R{80, 0, 0, 0, {}}, 80, 40},              // stitches given, square gauge
        {200, 100, R{80, 0, 0, 0, {10, 12}}, 80, 48},        // more rows per inch: more rows
        {200, 100, R{0, 30, 0, 0, {10, 10}}, 60, 30},        // rows given
        {200, 100, R{0, 0, 7.5, 0, {10, 10}}, 75, 38},       // 7.5 inches at 10: 75 stitches
        {200, 100, R{0, 0, 18 / 2.54, 0, {10, 10}}, 71, 36}, // 18 cm
        {200, 100, R{50, 70, 0, 0, {}}, 50, 70},             // both given: as given
        // 1000 rows: too many
        {100, 1000, R{100, 0, 0, 0, {}}, 0, 0, import::Size_field::stitches, 1000, true},
        // 10000 stitches: too many
        {1000, 10, R{0, 100, 0, 0, {}}, 0, 0, import::Size_field::rows, 10000, false},
        // 700 stitches
        {200, 100, R{0, 0, 70, 0, {10, 10}}, 0, 0, import::Size_field::width, 700, false},
        // no stitch at all
        {200, 100, R{0, 0, 0.01, 0, {10, 10}}, 0, 0, import::Size_field::width, 0, false},
        // 641 stitches asked for
        {200, 100, R{641, 0, 0, 0, {}}, 0, 0, import::Size_field::stitches, 641, false},
        // a height of no row
        {200, 100, R{0, 0, 0, 0.01, {10, 10}}, 0, 0, import::Size_field::height, 0, true},
    };
    for (const Size_case& c : cases) {
        auto r = import::chart_size(c.width, c.height, c.request);
        if (c.stitches == 0) {
            ASSERT_TRUE(std::holds_alternative<import::Error>(r)) << c.width << "x" << c.height;
            const import::Error& e = std::get<import::Error>(r);
            EXPECT_EQ(e.code, import::Error_code::size_out_of_range);
            EXPECT_EQ(e.field, c.blamed) << c.width << "x" << c.height;
            EXPECT_EQ(e.found, c.makes) << c.width << "x" << c.height;
            EXPECT_EQ(e.makes_rows, c.makes_rows) << c.width << "x" << c.height;
            EXPECT_EQ(e.limit, c.makes_rows ? 480 : 640);
            continue;
        }
        using Size = std::pair<int, int>;
        ASSERT_TRUE(std::holds_alternative<Size>(r))
            << "error " << static_cast<int>(std::get<import::Error>(r).code);
        EXPECT_EQ(std::get<Size>(r), Size(c.stitches, c.rows)) << c.width << "x" << c.height;
    }
}

TEST(DefaultChartSize, OneHundredAndFiftyAcrossOrDownOrThePicturesOwn) {
    struct Case {
        int width, height;
        chart::Gauge gauge;
        int stitches, rows;
    };
    const Case cases[] = {
        {3000, 2000, {}, 150, 100},       // wide photo: 150 across
        {2000, 3000, {}, 100, 150},       // tall photo: 150 rows
        {1000, 1000, {}, 150, 150},       // square: both 150
        {1000, 1000, {10, 12}, 125, 150}, // taller cells at the gauge: the rows decide
        {1000, 1000, {12, 10}, 150, 125}, // wider cells: 150 across
        {100, 60, {}, 100, 60},           // smaller: its own width
        {50, 100, {}, 50, 100},           // tall and small: its own width
        {120, 400, {}, 45, 150},          // tall: fewer stitches than its width
        {20000, 10, {}, 150, 1},          // a strip keeps one row
        {10, 20000, {}, 1, 150},          // and a thread keeps one stitch
    };
    for (const Case& c : cases) {
        EXPECT_EQ(import::default_chart_size(c.width, c.height, c.gauge),
                  std::make_pair(c.stitches, c.rows))
            << c.width << "x" << c.height << " at " << c.gauge.stitches_per_inch << ","
            << c.gauge.rows_per_inch;
        // The rows are those chart_size gives for the stitches at the gauge, unless the
        // stitches were worked out from 150 rows.
        if (c.rows != 150) {
            auto r = import::chart_size(c.width, c.height, {c.stitches, 0, 0, 0, c.gauge});
            using Size = std::pair<int, int>;
            EXPECT_EQ(std::get<Size>(r), Size(c.stitches, c.rows));
        }
    }
}

// Half black, half white stitches averaged into one: in linear light the mean is sRGB 188,
// not the 128 that averaging the sRGB numbers would give.
TEST_F(PictureTest, LastStepAveragesInLinearLight) {
    std::string path = magick("-size 64x64 pattern:gray50", "checks.png");
    Picture p = load(path, 1, 1);
    ASSERT_EQ(p.rgb.size(), 1u);
    EXPECT_NEAR(p.rgb[0].r, 188, 3);
    EXPECT_NEAR(p.rgb[0].g, 188, 3);
    EXPECT_NEAR(p.lab[0].L, 76.0, 1.5);
    EXPECT_EQ(p.opaque[0], 1);
}

TEST_F(PictureTest, ExactChartSizeEvenWithOtherProportions) {
    std::string path = magick("rose:", "rose.png");
    EXPECT_EQ(size_of(path), (std::pair<int, int>(70, 46)));
    for (auto [w, h] : {std::pair{70, 46}, {35, 40}, {200, 13}, {1, 1}, {640, 480}}) {
        Picture p = load(path, w, h);
        EXPECT_EQ(p.width, w);
        EXPECT_EQ(p.height, h);
        EXPECT_EQ(p.lab.size(), static_cast<size_t>(w) * h);
    }
}

// Every format and flavour gives the same picture: the rose's mean colour within a little.
TEST_F(PictureTest, EveryFormatGivesThePicture) {
    std::string reference = magick("rose:", "rose.png");
    Picture ref = load(reference, 35, 23);
    struct Case {
        std::string args, name;
        double tolerance; // mean CIEDE2000 from the PNG
    };
    const Case cases[] = {
        {"rose: -colors 200 -type Palette", "palette.png", 3.0},
        {"rose: -depth 16", "deep.png", 0.5},
        {"rose: -alpha set -channel A -evaluate set 100% +channel", "alpha.png", 0.5},
        {"rose: -quality 95", "baseline.jpg", 2.0},
        {"rose: -quality 95 -interlace Plane", "progressive.jpg", 2.0},
        // ImageMagick makes CMYK by formula, libvips reads it through a CMYK profile: the
        // colours agree only roughly.
        {"rose: -quality 100 -colorspace CMYK", "cmyk.jpg", 10.0},
        {"rose: -colors 256", "rose.gif", 4.0},
        {"rose: -define webp:lossless=true", "rose.webp", 0.5},
        {"rose: -compress lzw", "rose.tiff", 0.5},
        // As phones take them: read through libvips' HEIF module, loaded when first needed.
        {"rose: -quality 90", "phone.heic", 3.0},
        {"rose: -quality 90", "phone.avif", 3.0},
    };
    for (const Case& c : cases) {
        Picture p = load(magick(c.args, c.name), 35, 23);
        ASSERT_EQ(p.lab.size(), ref.lab.size()) << c.name;
        double sum = 0;
        for (size_t i = 0; i < p.lab.size(); ++i)
            sum += import::delta_e_2000(p.lab[i], ref.lab[i]);
        EXPECT_LT(sum / p.lab.size(), c.tolerance) << c.name;
    }
}

TEST_F(PictureTest, GreyPicturesAreGrey) {
    Picture p = load(magick("granite: -colorspace Gray", "grey.png"), 32, 32);
    ASSERT_FALSE(p.rgb.empty());
    for (const chart::Rgb& c : p.rgb) {
        ASSERT_EQ(c.r, c.g);
        ASSERT_EQ(c.g, c.b);
    }
}

// A JPEG with an EXIF block holding only the orientation, put in after the start marker.
std::string with_orientation(const std::string& jpeg, int orientation) {
    const unsigned char app1[] = {
        0xFF, 0xE1,
        0x00, 0x22, // APP1, 34 bytes with the length
        'E',  'x',
        'i',  'f',
        0,    0, // Exif header
        'M',  'M',
        0x00, 0x2A,
        0,    0,
        0,    8,    // big-endian TIFF header, IFD0 at 8
        0x00, 0x01, // one entry
        0x01, 0x12,
        0x00, 0x03,
        0,    0,
        0,    1, // Orientation, SHORT, one value
        0x00, static_cast<unsigned char>(orientation),
        0,    0, // the value
        0,    0,
        0,    0, // no next IFD
    };
    return jpeg.substr(0, 2) + std::string(reinterpret_cast<const char*>(app1), sizeof app1) +
           jpeg.substr(2);
}

// A phone photo whose EXIF orientation (6) says "turn 90 degrees clockwise to show": stored
// 40 x 20 with its red half on top, shown 20 x 40 with the red half on the right.
TEST_F(PictureTest, ExifOrientationIsApplied) {
    std::string stored = magick("-size 40x10 xc:red -size 40x10 xc:blue -append", "stored.jpg");
    std::string path = dir_ + "/phone.jpg";
    test_support::write_file(path, with_orientation(test_support::read_file(stored), 6));
    EXPECT_EQ(size_of(path), (std::pair<int, int>(20, 40)));
    Picture p = load(path, 20, 40);
    ASSERT_EQ(p.rgb.size(), 800u);
    chart::Rgb left = p.rgb[20 * 20 + 2], right = p.rgb[20 * 20 + 17];
    EXPECT_GT(right.r, 200);
    EXPECT_LT(right.b, 60);
    EXPECT_GT(left.b, 200);
    EXPECT_LT(left.r, 60);
}

// An embedded profile is applied: a colour stored in Display P3 with its profile (made by
// libvips' own built-in P3 profile: no other RGB profile comes with the packages used here)
// comes out as the sRGB colour it was made from, not as its P3 numbers read as sRGB.
TEST_F(PictureTest, EmbeddedProfileIsConvertedToSrgb) {
    using vips::VImage;
    VImage srgb =
        (VImage::black(8, 8, VImage::option()->set("bands", 3)) + std::vector<double>{32, 160, 64})
            .cast(VIPS_FORMAT_UCHAR)
            .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    std::string path = dir_ + "/p3.jpg";
    srgb.icc_transform("p3", VImage::option()->set("input_profile", "srgb"))
        .write_to_file(path.c_str(), VImage::option()->set("Q", 100));
    std::vector<double> stored = VImage::new_from_file(path.c_str())(4, 4);
    ASSERT_GT(std::fabs(stored[0] - 32), 20) << "the file holds other numbers than sRGB";
    Picture p = load(path, 4, 4);
    ASSERT_EQ(p.rgb.size(), 16u);
    EXPECT_NEAR(p.rgb[5].r, 32, 4);
    EXPECT_NEAR(p.rgb[5].g, 160, 4);
    EXPECT_NEAR(p.rgb[5].b, 64, 4);
}

// Transparent pixels of a GIF89a become stitches to leave empty.
TEST_F(PictureTest, TransparencyMarksEmptyStitches) {
    std::string path = magick("-size 10x10 xc:none -fill red -draw 'rectangle 0,0 4,9'", "t.gif");
    Picture p = load(path, 10, 10);
    ASSERT_EQ(p.opaque.size(), 100u);
    EXPECT_EQ(p.opaque[0], 1);
    EXPECT_EQ(p.opaque[9], 0);
    EXPECT_GT(p.rgb[0].r, 240);
}

struct Bad_case {
    std::string name;
    std::string bytes; // the file's content; "<missing>" for no file
    import::Error_code code;
};

TEST_F(PictureTest, BadFilesAreRefusedWithAReason) {
    std::string png = test_support::read_file(magick("rose:", "good.png"));
    std::string jpeg = test_support::read_file(magick("rose:", "good.jpg"));
    const Bad_case cases[] = {
        {"missing.png", "<missing>", import::Error_code::cannot_open},
        {"empty.png", "", import::Error_code::empty},
        {"text.png", "just some words, not a picture\n", import::Error_code::unknown_format},
        {"short.png", png.substr(0, png.size() / 2), import::Error_code::damaged},
        {"short.jpg", jpeg.substr(0, jpeg.size() / 2), import::Error_code::damaged},
        {"header.png", png.substr(0, 30), import::Error_code::damaged},
        {"adir.png", "<directory>", import::Error_code::is_directory},
    };
    for (const Bad_case& c : cases) {
        std::string path = dir_ + "/" + c.name;
        if (c.bytes == "<directory>")
            fs::create_directory(path);
        else if (c.bytes != "<missing>")
            test_support::write_file(path, c.bytes);
        auto size = import::picture_size(path);
        auto loaded = import::load_picture(path, 10, 10);
        bool refused = std::holds_alternative<import::Error>(size) ||
                       std::holds_alternative<import::Error>(loaded);
        ASSERT_TRUE(refused) << c.name;
        const import::Error& e = std::holds_alternative<import::Error>(size)
                                     ? std::get<import::Error>(size)
                                     : std::get<import::Error>(loaded);
        EXPECT_EQ(e.code, c.code) << c.name;
        EXPECT_EQ(e.path, path) << c.name;
        if (c.code == import::Error_code::cannot_open) {
            EXPECT_EQ(e.system_error, ENOENT);
        }
        EXPECT_EQ(e.detail.find('\n'), std::string::npos) << c.name << ": one line";
    }
}

TEST_F(PictureTest, UnreadableFileIsRefused) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    std::string path = magick("rose:", "locked.png");
    fs::permissions(path, fs::perms::none);
    auto size = import::picture_size(path);
    ASSERT_TRUE(std::holds_alternative<import::Error>(size));
    EXPECT_EQ(std::get<import::Error>(size).code, import::Error_code::cannot_open);
    EXPECT_EQ(std::get<import::Error>(size).system_error, EACCES);
}

} // namespace
