// CIEDE2000 against Sharma, Wu and Dalal's published pairs (read in place from the shared
// test data), and the sRGB <-> CIELAB conversions against known values.
#include "import/colour.h"

#include <gtest/gtest.h>
#include <vips/vips8>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "import/picture.h"

namespace {

using import::Lab;

struct Pair {
    int number;
    Lab x, y;
    double expected;
};

std::vector<Pair> sharma_pairs() {
    std::ifstream in(std::string(GIFCHT_TESTDATA_DIR) + "/ciede2000/sharma2005.csv");
    std::vector<Pair> pairs;
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        for (char& c : line)
            if (c == ',') c = ' ';
        std::istringstream s(line);
        Pair p;
        s >> p.number >> p.x.L >> p.x.a >> p.x.b >> p.y.L >> p.y.a >> p.y.b >> p.expected;
        if (s) pairs.push_back(p);
    }
    return pairs;
}

TEST(Ciede2000, GivesThePublishedValuesBothWaysRound) {
    auto pairs = sharma_pairs();
    if (pairs.empty()) GTEST_SKIP() << "no CIEDE2000 test pairs in " << GIFCHT_TESTDATA_DIR;
    ASSERT_EQ(pairs.size(), 34u);
    for (const Pair& p : pairs) {
        EXPECT_NEAR(import::delta_e_2000(p.x, p.y), p.expected, 5e-5) << "pair " << p.number;
        EXPECT_NEAR(import::delta_e_2000(p.y, p.x), p.expected, 5e-5) << "pair " << p.number;
    }
}

// Where the two hues are less than 180 degrees apart libvips' own CIEDE2000 is right; ours
// agrees with it there over many random colours.
TEST(Ciede2000, AgreesWithLibvipsWhereHuesAreNear) {
    import::start_vips("test");
    std::mt19937 random(7);
    std::uniform_real_distribution<float> L(0, 100), ab(-100, 100);
    int compared = 0;
    for (int i = 0; i < 20000; ++i) {
        Lab x{L(random), ab(random), ab(random)}, y{L(random), ab(random), ab(random)};
        auto hue = [](const Lab& c) {
            double h = std::atan2(c.b, c.a) * 180 / M_PI;
            return h < 0 ? h + 360 : h;
        };
        // Well inside half a turn (the hues that CIEDE2000 compares are those of slightly
        // stretched a, so keep a margin).
        if (std::fabs(hue(x) - hue(y)) > 150) continue;
        ++compared;
        ASSERT_NEAR(import::delta_e_2000(x, y), vips_col_dE00(x.L, x.a, x.b, y.L, y.a, y.b), 2e-3)
            << x.L << " " << x.a << " " << x.b << " / " << y.L << " " << y.a << " " << y.b;
    }
    EXPECT_GT(compared, 5000);
}

TEST(Ciede2000, IsZeroForTheSameColourAndGrowsWithLightness) {
    Lab grey{50, 0, 0};
    EXPECT_EQ(import::delta_e_2000(grey, grey), 0.0);
    EXPECT_LT(import::delta_e_2000(grey, {51, 0, 0}), import::delta_e_2000(grey, {55, 0, 0}));
}

TEST(SrgbLab, KnownColours) {
    import::start_vips("test");
    struct Case {
        chart::Rgb rgb;
        Lab lab;
    };
    // D65 CIELAB of the sRGB primaries, white and black.
    const Case cases[] = {{{255, 255, 255}, {100, 0, 0}},
                          {{0, 0, 0}, {0, 0, 0}},
                          {{255, 0, 0}, {53.24f, 80.09f, 67.20f}},
                          {{0, 255, 0}, {87.73f, -86.18f, 83.18f}},
                          {{0, 0, 255}, {32.30f, 79.19f, -107.86f}}};
    std::vector<chart::Rgb> rgb;
    for (const Case& c : cases)
        rgb.push_back(c.rgb);
    auto lab = import::lab_from_srgb(rgb);
    ASSERT_EQ(lab.size(), rgb.size());
    for (size_t i = 0; i < rgb.size(); ++i) {
        EXPECT_NEAR(lab[i].L, cases[i].lab.L, 0.3) << i;
        EXPECT_NEAR(lab[i].a, cases[i].lab.a, 0.5) << i;
        EXPECT_NEAR(lab[i].b, cases[i].lab.b, 0.5) << i;
    }
    auto back = import::srgb_from_lab(lab);
    for (size_t i = 0; i < rgb.size(); ++i) {
        EXPECT_NEAR(back[i].r, rgb[i].r, 1) << i;
        EXPECT_NEAR(back[i].g, rgb[i].g, 1) << i;
        EXPECT_NEAR(back[i].b, rgb[i].b, 1) << i;
    }
}

TEST(SrgbLab, EveryGreyAndSomeColoursComeBackExactly) {
    import::start_vips("test");
    std::vector<chart::Rgb> rgb;
    for (int v = 0; v < 256; ++v)
        rgb.push_back({static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v)});
    for (int v = 0; v < 256; v += 5)
        rgb.push_back({static_cast<uint8_t>(v), static_cast<uint8_t>(255 - v), 40});
    EXPECT_EQ(import::srgb_from_lab(import::lab_from_srgb(rgb)), rgb);
}

} // namespace
