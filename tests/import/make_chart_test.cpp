// The whole reduction on pictures made here and by ImageMagick: the chart's stitches, key,
// symbols and screen colours.
#include "import/make_chart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "import/reduce.h"
#include "import/symbol_choice.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// A picture of w x h stitches from a function giving each stitch's sRGB (and opacity).
import::Picture picture_of(int w, int h, auto colour){import::start_vips("test");
import::Picture p;
p.width = w, p.height = h;
// The mask is sized up front because it is written by index, while `rgb` grows by `push_back`.
// Both end up row by row, so stitch (x, y) is at y * w + x in each.
p.opaque.assign(w* h, 1);
for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
        auto [rgb, opaque] = colour(x, y);
        p.rgb.push_back(rgb);
        p.opaque[y * w + x] = opaque;
    }
// The Lab values come from the finished `rgb`, so this has to follow the loops; a colour changed
// afterwards would leave the two out of step.
p.lab = import::lab_from_srgb(p.rgb);
return p;
} // namespace

// Tallies stitches by symbol, with 0 standing for an empty stitch. A symbol that is not used gets
// no entry, so the map's size is the number of different values. Looking up a missing one with []
// adds it, so check the size before looking up symbols that may be absent.
std::map<int, long> counts(const chart::Chart& c) {
    std::map<int, long> n;
    for (uint8_t s : c.stitches)
        ++n[s];
    return n;
}

TEST(MakeChart, ThreeColoursAndTransparencyInDmc) {
    const chart::Rgb red{200, 20, 30}, navy{20, 30, 110}, cream{240, 230, 200};
    // Columns 0-9 are red, 10-24 navy and 25-29 cream, over the 18 rows below the transparent
    // ones. The transparent rows carry cream on purpose: if opacity were ignored, cream would
    // count 90 + 60 = 150 stitches instead of 90.
    auto p = picture_of(30, 20, [&](int x, int y) {
        if (y < 2) return std::pair{cream, false};
        return std::pair{x < 10 ? red : x < 25 ? navy : cream, true};
    });
    import::Reduce_options o;
    // Eight colours are allowed but the picture has three, so the limit is tested as a ceiling and
    // not as a number to fill.
    o.colours = 8;
    o.threads = import::find_thread_range("dmc");
    o.gauge = {14, 16};
    chart::Chart c = import::make_chart(p, o);
    ASSERT_EQ(c.width, 30);
    ASSERT_EQ(c.height, 20);
    EXPECT_EQ(c.gauge, (chart::Gauge{14, 16}));
    auto n = counts(c);
    EXPECT_EQ(n[0], 60) << "the two transparent rows";
    ASSERT_EQ(n.size(), 4u) << "empty and three colours";
    // Most used first: navy (15 x 18) gets the first symbol, red the second, cream the third.
    const auto& order = import::symbol_order();
    EXPECT_EQ(n[order[0]], 15 * 18);
    EXPECT_EQ(n[order[1]], 10 * 18);
    EXPECT_EQ(n[order[2]], 5 * 18);
    auto dmc = *import::find_thread_range("dmc");
    for (int rank = 0; rank < 3; ++rank) {
        const auto& t = c.key[order[rank]];
        ASSERT_TRUE(t) << rank;
        EXPECT_EQ(t->brand, "DMC");
        // Code, name and colour must all match within one thread of the range; a key entry mixing
        // the details of two threads fails.
        bool real = false;
        for (const auto& thread : dmc.threads)
            real |= t->code == thread.code && t->name == thread.name &&
                    t->rgb == chart::Rgb{thread.r, thread.g, thread.b};
        EXPECT_TRUE(real) << t->code;
        EXPECT_GE(c.symbol_colors[order[rank]], 1);
        EXPECT_LE(c.symbol_colors[order[rank]], 15);
    }
    // Unused symbols keep no key and the start-up colours.
    EXPECT_FALSE(c.key[order[3]]);
    // Symbol 15 serves as the unused example, which holds only while it is not among the first
    // three of `symbol_order`.
    EXPECT_EQ(c.symbol_colors[1 + 14], 1);
}

TEST(MakeChart, FreeColoursAreThePicturesOwnWhenFewEnough) {
    const chart::Rgb a{10, 120, 200}, b{250, 200, 10};
    auto p = picture_of(8, 8, [&](int x, int) { return std::pair{x < 4 ? a : b, true}; });
    import::Reduce_options o;
    // The options are left at their defaults, with no thread range named, so the key entries are
    // expected to have neither brand nor code.
    chart::Chart c = import::make_chart(p, o);
    // The set needs an ordering for `Rgb`, given here channel by channel. Equal colours fall
    // together, so its size is the number of distinct key colours.
    std::set<chart::Rgb, decltype([](auto& x, auto& y) {
                 return std::tie(x.r, x.g, x.b) < std::tie(y.r, y.g, y.b);
             })>
        got;
    for (int k = 1; k <= chart::SYMBOLS; ++k)
        if (c.key[k]) {
            EXPECT_EQ(c.key[k]->brand, "");
            EXPECT_EQ(c.key[k]->code, "");
            got.insert(c.key[k]->rgb);
        }
    ASSERT_EQ(got.size(), 2u);
    for (auto want : {a, b}) {
        auto near = std::any_of(got.begin(), got.end(), [&](const chart::Rgb& g) {
            // One step of slack in each channel allows for rounding: for `a`, a red of 9, 10 or 11
            // passes.
            return std::abs(g.r - want.r) <= 1 && std::abs(g.g - want.g) <= 1 &&
                   std::abs(g.b - want.b) <= 1;
        });
        EXPECT_TRUE(near);
    }
}

TEST(MakeChart, EmptyColourWithinTolerance) {
    const chart::Rgb white{255, 255, 255}, off_white{250, 250, 252}, pink{250, 200, 210};
    auto p = picture_of(3, 1, [&](int x, int) {
        return std::pair{x == 0 ? white : x == 1 ? off_white : pink, true};
    });
    import::Reduce_options o;
    // All three stitches are opaque, so only closeness to this colour can turn one into 0.
    o.empty = white;
    chart::Chart c = import::make_chart(p, o);
    EXPECT_EQ(c.stitches[0], 0);
    EXPECT_EQ(c.stitches[1], 0) << "within CIEDE2000 2.0";
    EXPECT_NE(c.stitches[2], 0) << "pink stays";
}

TEST(MakeChart, NeverMoreColoursThanAsked) {
    import::start_vips("test");
    std::string dir = test_support::make_temp_dir("make_chart");
    std::string path = dir + "/wizard.png";
    ASSERT_EQ(std::system(("convert wizard: -resize 50% '" + path + "'").c_str()), 0);
    for (int n : {1, 5, 24}) {
        for (auto threads :
             {std::optional<import::Thread_range>{}, import::find_thread_range("anchor")}) {
            auto loaded = import::load_picture(path, 60, 80);
            ASSERT_TRUE(std::holds_alternative<import::Picture>(loaded));
            import::Reduce_options o;
            o.colours = n;
            o.threads = threads;
            // Only the runs with 5 colours are dithered, so dithering is tried both with free
            // colours and with threads, and the other counts cover plain mapping.
            o.dither = n == 5;
            chart::Chart c = import::make_chart(std::get<import::Picture>(loaded), o);
            auto used = counts(c);
            // Empty stitches are not a colour and must not count against the limit.
            used.erase(0);
            EXPECT_LE(static_cast<int>(used.size()), n);
            // The lower bound catches a reduction that collapses to too few colours. Integer
            // division makes it 1 for n = 1, 2 for 5 and 12 for 24.
            EXPECT_GE(static_cast<int>(used.size()), std::max(1, n / 2));
            for (auto [k, count] : used)
                EXPECT_TRUE(c.key[k]) << k;
        }
    }
    fs::remove_all(dir);
}

} // namespace

namespace {

// The thread range is part of the reduction: on a real picture the threads chosen serve its
// colours better than the free colours rounded to their nearest threads afterwards.
TEST(MakeChart, ThreadsChosenInTheReductionBeatRoundingAfterIt) {
    import::start_vips("test");
    std::string dir = test_support::make_temp_dir("make_chart_round");
    std::string path = dir + "/rose.png";
    ASSERT_EQ(std::system(("convert rose: '" + path + "'").c_str()), 0);
    auto loaded = import::load_picture(path, 70, 46);
    ASSERT_TRUE(std::holds_alternative<import::Picture>(loaded));
    const auto& p = std::get<import::Picture>(loaded);
    auto h = import::lab_histogram(p.lab, p.opaque);
    auto range = *import::find_thread_range("dmc");
    // Filled in the order of `range.threads`, so that an index from `best_thread_set` or `nearest`
    // picks the matching entry of `threads`.
    std::vector<chart::Rgb> rgb;
    for (const auto& t : range.threads)
        rgb.push_back({t.r, t.g, t.b});
    auto threads = import::lab_from_srgb(rgb);
    // Total error of a palette, lower being better: each histogram colour is charged its CIEDE2000
    // difference to the nearest palette entry, times its weight. A colour of weight 3 at a
    // difference of 2 adds 6.
    auto cost = [&](const std::vector<import::Lab>& palette) {
        double sum = 0;
        for (const auto& c : h)
            sum += c.weight * import::delta_e_2000(c.lab, palette[import::nearest(c.lab, palette)]);
        return sum;
    };
    double ours_total = 0, rounded_total = 0;
    for (int n : {4, 8, 16}) {
        auto seeds = import::median_cut(h, n);
        std::vector<import::Lab> ours, rounded;
        for (int t : import::best_thread_set(h, threads, n))
            ours.push_back(threads[t]);
        // Two free centres may round to the same thread; the repeat does not change the cost, but
        // leaves fewer distinct threads at work.
        for (const auto& c : import::refine_free(h, seeds))
            rounded.push_back(threads[import::nearest(c, threads)]);
        EXPECT_LE(ours.size(), static_cast<size_t>(n));
        EXPECT_LE(cost(ours), cost(rounded)) << n << " colours";
        ours_total += cost(ours), rounded_total += cost(rounded);
    }
    // Each size above may tie, but over the three together the gain must exceed one per cent:
    // against a rounded total of 1000, ours must be below 990.
    EXPECT_LT(ours_total, rounded_total * 0.99);
    fs::remove_all(dir);
}

} // namespace

namespace {

// Knitting colourwork on a real picture: every stranded row keeps its rules, flat and
// round; every intarsia area is big enough for a bobbin or has no neighbour.
TEST(MakeChart, ColourworkChartsKeepTheirRules) {
    import::start_vips("test");
    std::string dir = test_support::make_temp_dir("make_chart_colourwork");
    std::string path = dir + "/rose.png";
    ASSERT_EQ(std::system(("convert rose: '" + path + "'").c_str()), 0);
    auto loaded = import::load_picture(path, 70, 46);
    ASSERT_TRUE(std::holds_alternative<import::Picture>(loaded));
    const import::Picture& p = std::get<import::Picture>(loaded);
    for (bool round : {false, true}) {
        import::Reduce_options o;
        o.colours = 6;
        // The 2 and the first 4 are repeated in the rules given to `rows_over_rules` below; change
        // them together, or the check tests other limits than the chart was made for.
        o.colourwork = {chart::Colourwork_kind::stranded, 2, 4, 4};
        o.round = round;
        chart::Chart c = import::make_chart(p, o);
        EXPECT_EQ(chart::rows_over_rules(c, {2, 4, round}), std::vector<int>{});
        // The rules are not kept by accident: the chart without them breaks them.
        o.colourwork = {};
        // Colours and `round` are unchanged here, so the broken rows come from dropping the
        // colourwork setting alone.
        EXPECT_NE(chart::rows_over_rules(import::make_chart(p, o), {2, 4, round}),
                  std::vector<int>{});
    }
    import::Reduce_options o;
    o.colours = 8;
    // The final 10 is the smallest area asked for, and the size check at the end of the test uses
    // the same number.
    o.colourwork = {chart::Colourwork_kind::intarsia, 2, 7, 10};
    chart::Chart c = import::make_chart(p, o);
    const chart::Areas areas = chart::label_areas(c.width, c.height, c.stitches);
    std::vector<long> size(areas.count, 0);
    // Labels index `size` directly; a negative label belongs to no area and is skipped.
    for (int a : areas.label)
        if (a >= 0) ++size[a];
    for (int a = 0; a < areas.count; ++a)
        EXPECT_GE(size[a], 10) << "area " << a; // rose: has no empty stitch to be alone beside
    fs::remove_all(dir);
}

} // namespace
