// CIEDE2000 against Sharma, Wu and Dalal's published pairs (read in place from the shared
// test data), and the sRGB <-> CIELAB conversions against known values.
#include "import/colour.h"

#include <gtest/gtest.h>
#include <vips/vips8>

#include <algorithm>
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

// The quick bound from below never passes the difference it bounds, one colour at a time
// or many at once, over pairs of every kind: random, close, of nearly opposite hues, one
// without chroma, of equal hue, bluish (where the rotation term is largest), and the
// published pairs; and for most pairs it is close to the difference.
TEST(Ciede2000Floor, NeverAboveTheDifferenceAndMostlyCloseToIt) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> L(0, 100), ab(-128, 127), unit(0, 1), near(-3, 3);
    using Make = Lab (*)(const Lab&, std::mt19937&);
    const std::pair<const char*, Make> kinds[] = {
        {"random",
         [](const Lab&, std::mt19937& r) {
             std::uniform_real_distribution<float> L(0, 100), ab(-128, 127);
             return Lab{L(r), ab(r), ab(r)};
         }},
        {"close",
         [](const Lab& x, std::mt19937& r) {
             std::uniform_real_distribution<float> d(-3, 3);
             return Lab{x.L + d(r), x.a + d(r), x.b + d(r)};
         }},
        {"opposite hue",
         [](const Lab& x, std::mt19937& r) {
             std::uniform_real_distribution<float> k(0.2f, 2), d(-1, 1);
             const float s = k(r);
             return Lab{x.L + 10 * d(r), -s * x.a + d(r), -s * x.b + d(r)};
         }},
        {"no chroma",
         [](const Lab& x, std::mt19937&) {
             return Lab{100 - x.L, 0, 0};
         }},
        {"same hue",
         [](const Lab& x, std::mt19937& r) {
             std::uniform_real_distribution<float> k(0, 2);
             const float s = k(r);
             return Lab{x.L, s * x.a, s * x.b};
         }},
        {"bluish",
         [](const Lab& x, std::mt19937& r) {
             std::uniform_real_distribution<float> h(250, 300), c(20, 120);
             const float angle = h(r) * 3.14159265f / 180, chroma = c(r);
             return Lab{x.L, chroma * std::cos(angle), chroma * std::sin(angle)};
         }},
    };
    std::vector<float> ratios;
    for (const auto& [name, make] : kinds) {
        std::vector<Lab> xs, ys;
        for (int k = 0; k < 20000; ++k) {
            Lab x{L(random), ab(random), ab(random)};
            if (std::string(name) == "bluish") x = make(x, random);
            xs.push_back(x);
            ys.push_back(make(x, random));
        }
        for (const Pair& p : sharma_pairs())
            xs.push_back(p.x), ys.push_back(p.y);
        std::vector<float> xL, xa, xb, xC, many(xs.size());
        for (const Lab& x : xs)
            xL.push_back(x.L), xa.push_back(x.a), xb.push_back(x.b),
                xC.push_back(static_cast<float>(import::chroma_of(x)));
        for (size_t k = 0; k < xs.size(); ++k) {
            const double cx = import::chroma_of(xs[k]), cy = import::chroma_of(ys[k]);
            const float exact = static_cast<float>(import::delta_e_2000(xs[k], cx, ys[k], cy));
            const float floor = import::delta_e_2000_floor(xs[k], static_cast<float>(cx), ys[k],
                                                           static_cast<float>(cy));
            ASSERT_GE(floor, 0.0f) << name;
            // Below by more than the rounding of either, so that a search that passes over
            // a colour on its bound never passes over one equal to the best.
            ASSERT_LE(floor, exact * (1 - 1e-5))
                << name << ": " << xs[k].L << " " << xs[k].a << " " << xs[k].b << " to " << ys[k].L
                << " " << ys[k].a << " " << ys[k].b;
            if (exact > 1) ratios.push_back(floor / exact);
            // Many at once: against one colour, as the distance table takes them.
            if (k % 1000 == 0) {
                import::delta_e_2000_floors(ys[k], static_cast<float>(cy), xL, xa, xb, xC,
                                            many.data());
                for (size_t j = 0; j < xs.size(); ++j)
                    ASSERT_LE(many[j], static_cast<float>(import::delta_e_2000(xs[j], ys[k])))
                        << name;
            }
        }
    }
    std::sort(ratios.begin(), ratios.end());
    EXPECT_GT(ratios[ratios.size() / 2], 0.97f);
}

} // namespace
