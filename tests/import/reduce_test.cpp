// Each step of the colour reduction on small pictures typed in here.
#include "import/reduce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <limits>
#include <set>
#include <span>

#include "import/picture.h"
#include "import/threads.h"

namespace {

using import::Lab;
using import::Weighted_colour;

// Red, green and blue are about the Lab values of the sRGB primaries, far enough apart that the
// clouds around them never mix.
const Lab red{53.2f, 80.1f, 67.2f}, green{87.7f, -86.2f, 83.2f}, blue{32.3f, 79.2f, -107.9f},
    white{100, 0, 0}, black{0, 0, 0}, grey{50, 0, 0};

// n colours scattered a little around a centre.
std::vector<Lab> cloud(const Lab& centre, int n, float spread, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> d(-spread, spread);
    std::vector<Lab> out;
    for (int i = 0; i < n; ++i)
        out.push_back({centre.L + d(random), centre.a + d(random), centre.b + d(random)});
    return out;
}

// The histogram of all the pixels, none masked out.
std::vector<Weighted_colour> histogram_of(const std::vector<Lab>& pixels) {
    std::vector<uint8_t> keep(pixels.size(), 1);
    return import::lab_histogram(pixels, keep);
}

// Every kept pixel adds 1 to the weight of its cell, so the sum is the number of pixels kept.
double weight_of(const std::vector<Weighted_colour>& h) {
    double w = 0;
    for (const auto& c : h)
        w += c.weight;
    return w;
}

TEST(LabHistogram, CountsKeptPixelsInCellsWithTheirMean) {
    // The first two are close enough to share a cell, whose colour is their mean: L (50 + 50.4) /
    // 2 = 50.2 and a (10 + 10.2) / 2 = 10.1. The last is masked out and must leave no cell behind.
    std::vector<Lab> pixels = {{50, 10, 10}, {50.4f, 10.2f, 9.8f}, {80, -20, 5}, {10, 0, 0}};
    std::vector<uint8_t> keep = {1, 1, 1, 0};
    auto h = import::lab_histogram(pixels, keep);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(weight_of(h), 3.0);
    // Found by its weight, so that the test does not depend on the order of the cells.
    auto near_first = std::find_if(h.begin(), h.end(), [](auto& c) { return c.weight == 2; });
    ASSERT_NE(near_first, h.end());
    EXPECT_NEAR(near_first->lab.L, 50.2, 1e-4);
    EXPECT_NEAR(near_first->lab.a, 10.1, 1e-4);
    EXPECT_TRUE(import::lab_histogram(pixels, std::vector<uint8_t>(4, 0)).empty());
}

TEST(MedianCut, FindsEachCluster) {
    std::vector<Lab> pixels;
    for (const Lab& c : {red, green, blue, white})
        for (const Lab& p : cloud(c, 200, 3, 1))
            pixels.push_back(p);
    auto seeds = import::median_cut(histogram_of(pixels), 4);
    ASSERT_EQ(seeds.size(), 4u);
    for (const Lab& c : {red, green, blue, white}) {
        // The search runs from each centre to the seeds, not the other way round: two seeds in one
        // cluster would leave another centre without a near one and fail.
        double best = 1e9;
        for (const Lab& s : seeds)
            best = std::min(best, import::delta_e_2000(c, s));
        EXPECT_LT(best, 3.0) << c.L;
    }
}

// The seeds for free colours are the picture's own colours: one in each cluster, a small
// one beside large ones included; no more than the colours need.
TEST(MedoidSeeds, OneInEachClusterAmongThePicturesColours) {
    std::vector<Lab> pixels;
    const std::pair<Lab, int> clusters[] = {{red, 600}, {green, 30}, {blue, 300}, {white, 300}};
    for (const auto& [c, n] : clusters)
        for (const Lab& p : cloud(c, n, 3, 2))
            pixels.push_back(p);
    auto h = histogram_of(pixels);
    auto seeds = import::medoid_seeds(h, 4);
    ASSERT_EQ(seeds.size(), 4u);
    for (const auto& [c, n] : clusters) {
        double best = 1e9;
        for (const Lab& s : seeds)
            best = std::min(best, import::delta_e_2000(c, s));
        EXPECT_LT(best, 4.0) << c.L;
    }
    for (const Lab& s : seeds)
        EXPECT_TRUE(std::any_of(h.begin(), h.end(), [&](const auto& w) { return w.lab == s; }));
    EXPECT_EQ(import::medoid_seeds(histogram_of(std::vector<Lab>(50, grey)), 3).size(), 1u);
}

TEST(MedianCut, NeverMoreSeedsThanColours) {
    std::vector<Lab> pixels(50, red);
    pixels.insert(pixels.end(), 5, blue);
    // Only two different colours exist, so asking for ten still gives two seeds, and an empty
    // histogram gives none.
    EXPECT_EQ(import::median_cut(histogram_of(pixels), 10).size(), 2u);
    EXPECT_EQ(import::median_cut(histogram_of(pixels), 1).size(), 1u);
    EXPECT_TRUE(import::median_cut({}, 4).empty());
}

TEST(Nearest, ByCiede2000NotByDistanceInLab) {
    // In plain CIELAB distance the saturated blue is nearer; CIEDE2000 weighs chroma
    // differences less at high chroma and picks the other.
    Lab c{40, 40, -90};
    // Entry 0 is 30 away in both a and b, a plain distance of about 42.4; entry 1 differs only by
    // 10 in lightness, a distance of 10.
    std::vector<Lab> palette = {{40, 70, -120}, {30, 40, -90}};
    auto euclid = [](const Lab& x, const Lab& y) {
        return std::hypot(x.L - y.L, x.a - y.a, x.b - y.b);
    };
    // Guards the example itself: if both measures agreed, the check below would prove nothing.
    ASSERT_LT(euclid(c, palette[1]), euclid(c, palette[0]));
    EXPECT_EQ(import::nearest(c, palette), 0);
}

TEST(RefineFree, MovesPoorSeedsToTheClusterMeans) {
    std::vector<Lab> pixels = cloud({30, 20, 20}, 300, 4, 2);
    for (const Lab& p : cloud({70, -20, 30}, 300, 4, 3))
        pixels.push_back(p);
    auto h = histogram_of(pixels);
    // Both seeds start between the clusters, at L 45 and 55, and have to travel about 15 each to
    // reach the means at 30 and 70.
    auto centres = import::refine_free(h, {{45, 10, 20}, {55, 0, 25}});
    ASSERT_EQ(centres.size(), 2u);
    // Sorted by lightness so that the checks do not rely on the order in which the centres come
    // back.
    std::sort(centres.begin(), centres.end(), [](auto& x, auto& y) { return x.L < y.L; });
    EXPECT_NEAR(centres[0].L, 30, 1);
    EXPECT_NEAR(centres[1].L, 70, 1);
    EXPECT_NEAR(centres[1].a, -20, 1);
}

TEST(RefineFree, ACentreWithoutColoursMovesToTheWorstServed) {
    std::vector<Lab> pixels(100, red);
    pixels.insert(pixels.end(), 100, blue);
    // The second seed is far from both colours, so red is the nearer centre even for the blue
    // pixels. Left where it is, it would serve nothing and blue would stay badly matched.
    auto centres = import::refine_free(histogram_of(pixels), {red, {0, -100, 100}});
    ASSERT_EQ(centres.size(), 2u);
    EXPECT_LT(
        std::min(import::delta_e_2000(centres[0], blue), import::delta_e_2000(centres[1], blue)),
        1.0);
}

// A small thread range: three reds, a green, a blue.
const std::vector<Lab> threads = {{50, 70, 50}, {55, 75, 55}, {45, 65, 40}, green, blue};

TEST(BestThreadSet, PicksTheThreadsThatArePresent) {
    std::vector<Lab> pixels(300, threads[1]);
    pixels.insert(pixels.end(), 200, threads[4]);
    auto h = histogram_of(pixels);
    EXPECT_EQ(import::best_thread_set(h, threads, 2), (std::vector<int>{1, 4}))
        << "distinct, the most used first";
}

// Two close clusters whose mean lies by the middle red are kept apart on their own threads.
TEST(BestThreadSet, KeepsCloseClustersApart) {
    std::vector<Lab> pixels(200, threads[0]);
    pixels.insert(pixels.end(), 200, threads[2]);
    pixels.insert(pixels.end(), 200, blue);
    auto chosen = import::best_thread_set(histogram_of(pixels), threads, 3);
    EXPECT_EQ(std::set<int>(chosen.begin(), chosen.end()), (std::set<int>{0, 2, 4}));
}

TEST(BestThreadSet, FewerThreadsWhenFewerServe) {
    auto h = histogram_of(std::vector<Lab>(100, green));
    EXPECT_EQ(import::best_thread_set(h, threads, 3), (std::vector<int>{3}));
    EXPECT_TRUE(import::best_thread_set({}, threads, 3).empty());
}

TEST(DistanceTable, EveryColourToEveryCandidate) {
    auto h = histogram_of(cloud(grey, 50, 30, 7));
    const import::Distance_table table(h, threads);
    ASSERT_EQ(table.colours, h.size());
    ASSERT_EQ(table.candidates, threads.size());
    for (size_t i = 0; i < h.size(); ++i)
        for (size_t t = 0; t < threads.size(); ++t)
            EXPECT_EQ(table.at(i, t),
                      static_cast<float>(import::delta_e_2000(h[i].lab, threads[t])));
}

// A table typed in, candidate by candidate: four colours of weight 1; candidate 0 serves
// all of them a little, 1 the first two exactly, 2 the last two exactly.
import::Distance_table typed_table(){return {4, 3, {4, 4, 4, 4, 0, 0, 10, 10, 10, 10, 0, 0}};
} // namespace
const std::vector<Weighted_colour> four_colours(4, Weighted_colour{{}, 1.0});

// The greedy choice takes the all-round candidate first and keeps it; a swap finds the
// pair that serves every colour exactly.
TEST(GreedyAndSwaps, SwapsMendWhatTheGreedyChoiceMisses) {
    auto table = typed_table();
    auto greedy = import::greedy_choice(table, four_colours, 2);
    EXPECT_EQ(greedy, (std::vector<int>{0, 1}));
    EXPECT_EQ(import::total_difference(table, four_colours, greedy), 8);
    auto swapped = import::swap_refine(table, four_colours, greedy);
    EXPECT_EQ(std::set<int>(swapped.begin(), swapped.end()), (std::set<int>{1, 2}));
    EXPECT_EQ(import::total_difference(table, four_colours, swapped), 0);
}

// On random pictures and ranges the swaps never lose to the greedy choice, and end where no
// single swap lowers the total (checked by trying every one).
TEST(GreedyAndSwaps, EndWhereNoSwapHelps) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> L(0, 100), ab(-80, 80);
    for (int trial = 0; trial < 6; ++trial) {
        std::vector<Lab> pixels, range;
        for (int i = 0; i < 400; ++i)
            pixels.push_back({L(random), ab(random), ab(random)});
        for (int t = 0; t < 40; ++t)
            range.push_back({L(random), ab(random), ab(random)});
        auto h = histogram_of(pixels);
        const import::Distance_table table(h, range);
        const int n = 2 + trial;
        auto greedy = import::greedy_choice(table, h, n);
        auto best = import::swap_refine(table, h, greedy);
        ASSERT_EQ(best.size(), static_cast<size_t>(n));
        EXPECT_EQ(std::set<int>(best.begin(), best.end()).size(), best.size());
        const double total = import::total_difference(table, h, best);
        EXPECT_LE(total, import::total_difference(table, h, greedy));
        for (size_t k = 0; k < best.size(); ++k)
            for (int t = 0; t < 40; ++t) {
                if (std::find(best.begin(), best.end(), t) != best.end()) continue;
                auto other = best;
                other[k] = t;
                EXPECT_GE(import::total_difference(table, h, other), total * (1 - 1e-9))
                    << "trial " << trial << ": swapping " << best[k] << " for " << t;
            }
    }
}

TEST(CoarserHistogram, FewerColoursOfTheSameWeight) {
    auto h = histogram_of(cloud(grey, 3000, 40, 3));
    ASSERT_GT(h.size(), 1000u);
    auto coarse = import::coarser_histogram(h, 500);
    EXPECT_LE(coarse.size(), 500u);
    EXPECT_GT(coarse.size(), 20u);
    EXPECT_NEAR(weight_of(coarse), weight_of(h), 1e-9);
    EXPECT_EQ(import::coarser_histogram(h, h.size()).size(), h.size()) << "small enough already";
}

TEST(MapNearest, EachKeptPixelToItsNearestColour) {
    std::vector<Lab> pixels = {red, blue, {52, 78, 66}, white};
    std::vector<uint8_t> keep = {1, 1, 1, 0};
    // The palette lists blue first, so the two reds give 1 and the blue gives 0. The masked pixel
    // gives -1, the mark for an empty stitch that the later steps also use.
    EXPECT_EQ(import::map_nearest(pixels, keep, std::vector<Lab>{blue, red}),
              (std::vector<int>{1, 0, 1, -1}));
}

TEST(MapDithered, AFlatGreyBecomesAMixOfBlackAndWhite) {
    import::start_vips("test");
    const int w = 40, h = 40;
    // Mid grey in lightness (L 50) is 18.4% of white's light: dithered in linear light
    // about a fifth to a quarter of the stitches are white (the error that would take a
    // stitch below black is not carried), not the half that lightness would give.
    std::vector<Lab> pixels(w * h, grey);
    std::vector<uint8_t> keep(w * h, 1);
    std::vector<Lab> palette = {black, white};
    auto map = import::map_dithered(w, h, pixels, keep, palette);
    int whites = static_cast<int>(std::count(map.begin(), map.end(), 1));
    EXPECT_GT(whites, w * h * 0.17);
    EXPECT_LT(whites, w * h * 0.30);
    auto plain = import::map_nearest(pixels, keep, palette);
    EXPECT_TRUE(std::all_of(plain.begin(), plain.end(), [&](int k) { return k == plain[0]; }));
}

TEST(MapDithered, EmptyStitchesStayEmptyAndTakeNoError) {
    // In a single row, error can only travel sideways, so the empty stitch at 1 stands between the
    // two kept greys. If error got past it, the second grey could turn out different from the
    // first.
    const int w = 4, h = 1;
    std::vector<Lab> pixels = {grey, grey, grey, grey};
    std::vector<uint8_t> keep = {1, 0, 1, 0};
    auto map = import::map_dithered(w, h, pixels, keep, std::vector<Lab>{black, white});
    EXPECT_EQ(map[1], -1);
    EXPECT_EQ(map[3], -1);
    EXPECT_EQ(map[0], map[2]) << "the error of the first never crossed the gap";
}

struct Clean_case {
    std::string name;
    // Islands with fewer stitches than this are merged: 2 removes single stitches, 3 also removes
    // pairs, and 1 leaves the map as it is.
    int min_size;
    std::vector<std::string> before, after; // one character per stitch: a colour, '.' empty
};

// Palette: r red, o orange-red (like red), b blue, w white.
TEST(CleanConfetti, MergesSmallIslandsIntoTheMostSimilarNeighbour) {
    // Letters and palette must keep the same order, since a letter's position is its palette
    // index: r 0, o 1, b 2, w 3.
    const std::vector<Lab> palette = {red, {55, 70, 70}, blue, white};
    const std::string letters = "robw";
    // In the first case the o touches blue on three sides and red on one, yet turns red because
    // red is the more similar. In the second, o joins r and the pair then counts as two, so sizes
    // must be taken again after a merge. An island with no coloured neighbour stays, however
    // small.
    const Clean_case cases[] = {
        {"lone stitch goes to the like colour, not the commonest",
         2,
         {"bbbbb", "bborr", "bbbbb"},
         {"bbbbb", "bbrrr", "bbbbb"}},
        {"two lone stitches side by side become one island of two",
         2,
         {"bbbb", "bbor", "bbbb"},
         {"bbbb", "bbrr", "bbbb"}},
        {"an island of two stays at --clean 2",
         2,
         {"bbbb", "boob", "bbbb"},
         {"bbbb", "boob", "bbbb"}},
        {"and goes at --clean 3", 3, {"bbbb", "boob", "bbbb"}, {"bbbb", "bbbb", "bbbb"}},
        {"diagonal stitches are not joined", 2, {"ob", "bo"}, {"bb", "bb"}},
        {"--clean 1 changes nothing", 1, {"bw", "wb"}, {"bw", "wb"}},
        {"empty stitches stay empty and are no neighbour",
         2,
         {"...", ".o.", "..."},
         {"...", ".o.", "..."}},
    };
    for (const Clean_case& c : cases) {
        int w = static_cast<int>(c.before[0].size()), h = static_cast<int>(c.before.size());
        std::vector<int> map;
        for (const std::string& row : c.before)
            for (char ch : row)
                map.push_back(ch == '.' ? -1 : static_cast<int>(letters.find(ch)));
        import::clean_confetti(w, h, map, palette, c.min_size);
        // The map was changed in place; it is turned back into letters so that a failure shows the
        // two pictures side by side.
        std::vector<std::string> got;
        for (int y = 0; y < h; ++y) {
            std::string row;
            for (int x = 0; x < w; ++x) {
                int k = map[y * w + x];
                row += k < 0 ? '.' : letters[k];
            }
            got.push_back(row);
        }
        EXPECT_EQ(got, c.after) << c.name;
    }
}

// Given the picture, a lone stitch goes to the neighbouring colour nearest its own pixel:
// here an orange stitch whose pixel is almost white, between red and white, goes white.
TEST(CleanConfetti, WithThePictureTheIslandsOwnPixelsDecide) {
    const std::vector<Lab> palette = {red, {55, 70, 70}, white};
    std::vector<int> map = {0, 0, 1, 2, 2};
    std::vector<Lab> pixels = {red, red, {92, 4, 4}, white, white};
    import::clean_confetti(5, 1, map, palette, 2, pixels);
    EXPECT_EQ(map, (std::vector<int>{0, 0, 2, 2, 2}));
    map = {0, 0, 1, 2, 2};
    import::clean_confetti(5, 1, map, palette, 2);
    EXPECT_EQ(map, (std::vector<int>{0, 0, 0, 2, 2})) << "without it, the like colour";
}

TEST(CleanConfetti, LeavesNoIslandSmallerThanAsked) {
    const int w = 60, h = 40;
    std::mt19937 random(5);
    // No stitch is empty here, so every island smaller than the whole map has a neighbour to merge
    // into and no exception to the minimum size is possible.
    std::vector<int> map(w * h);
    for (int& k : map)
        k = static_cast<int>(random() % 4);
    const std::vector<Lab> palette = {red, green, blue, white};
    import::clean_confetti(w, h, map, palette, 4);
    // Count every island's size again.
    std::vector<int> seen(w * h, 0);
    for (int start = 0; start < w * h; ++start) {
        if (seen[start]) continue;
        // Each unseen stitch starts a flood fill that walks its whole island with a stack.
        std::vector<int> stack{start};
        seen[start] = 1;
        int size = 0;
        while (!stack.empty()) {
            int i = stack.back();
            stack.pop_back();
            ++size;
            int x = i % w, y = i / w;
            // Only the four sides count as joined, the same rule the cleaning uses; with
            // diagonals, small islands touching at a corner would pass as one larger one.
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                int nx = x + dx, ny = y + dy;
                // Checked before the index is formed: nx = -1 would otherwise give the last stitch
                // of the row above.
                if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                int j = ny * w + nx;
                // Marked when pushed, not when popped, so a stitch reached from two sides is
                // counted once.
                if (!seen[j] && map[j] == map[i]) seen[j] = 1, stack.push_back(j);
            }
        }
        EXPECT_GE(size, 4) << "island at " << start % w << "," << start / w;
    }
}

} // namespace

// ---- the quick searches against the straightforward ones ----
//
// The greedy choice, the swaps and the nearest colour search skip work that provably
// cannot change their answer. Each is compared here, bit for bit, with the plain search
// that computes everything, on random pictures and ranges and on the DMC threads.

namespace {

// Every candidate's total computed at every step; the lowest total (first of equals).
std::vector<int> plain_greedy(const import::Distance_table& table,
                              std::span<const Weighted_colour> histogram, int n) {
    std::vector<int> chosen;
    if (table.colours == 0 || table.candidates == 0) return chosen;
    std::vector<float> current(table.colours, std::numeric_limits<float>::infinity());
    std::vector<uint8_t> taken(table.candidates, 0);
    std::vector<double> total(table.candidates);
    while (static_cast<int>(chosen.size()) < n) {
        for (size_t t = 0; t < table.candidates; ++t) {
            if (taken[t]) continue;
            double sum = 0;
            for (size_t i = 0; i < table.colours; ++i)
                sum += histogram[i].weight * std::min(current[i], table.at(i, t));
            total[t] = sum;
        }
        int best = -1;
        for (size_t t = 0; t < table.candidates; ++t)
            if (!taken[t] && (best < 0 || total[t] < total[best])) best = static_cast<int>(t);
        if (best < 0) break;
        double now = 0;
        for (size_t i = 0; i < table.colours && !chosen.empty(); ++i)
            now += histogram[i].weight * current[i];
        if (!chosen.empty() && !(total[best] < now)) break;
        taken[best] = 1;
        chosen.push_back(best);
        for (size_t i = 0; i < table.colours; ++i)
            current[i] = std::min(current[i], table.at(i, best));
    }
    return chosen;
}

// Each candidate tried in turn against the service left by the swaps before it.
std::vector<int> plain_swaps(const import::Distance_table& table,
                             std::span<const Weighted_colour> histogram, std::vector<int> chosen) {
    if (chosen.size() < 1 || chosen.size() >= table.candidates) return chosen;
    const size_t n = chosen.size();
    std::vector<uint8_t> taken(table.candidates, 0);
    for (int t : chosen)
        taken[t] = 1;
    constexpr float none = std::numeric_limits<float>::infinity();
    std::vector<int> first(table.colours);
    std::vector<float> d1(table.colours), d2(table.colours);
    auto serve = [&] {
        for (size_t i = 0; i < table.colours; ++i) {
            first[i] = -1, d1[i] = d2[i] = none;
            for (size_t k = 0; k < n; ++k) {
                float d = table.at(i, chosen[k]);
                if (d < d1[i])
                    d2[i] = d1[i], first[i] = static_cast<int>(k), d1[i] = d;
                else if (d < d2[i])
                    d2[i] = d;
            }
        }
    };
    serve();
    // The same sum in the same blocks as the library adds it.
    std::vector<double> part((table.colours + 1023) / 1024, 0.0);
    for (size_t i = 0; i < table.colours; ++i)
        part[i / 1024] += histogram[i].weight * d1[i];
    const double least_gain = 1e-9 * std::accumulate(part.begin(), part.end(), 0.0) + 1e-12;
    std::vector<double> loss(n);
    for (bool improved = true; improved;) {
        improved = false;
        for (size_t t = 0; t < table.candidates; ++t) {
            if (taken[t]) continue;
            std::fill(loss.begin(), loss.end(), 0.0);
            double gain = 0;
            for (size_t i = 0; i < table.colours; ++i) {
                const double w = histogram[i].weight;
                const float d = table.at(i, t);
                if (d < d1[i])
                    gain += w * (d1[i] - d);
                else
                    loss[first[i]] += w * (std::min(d, d2[i]) - d1[i]);
            }
            size_t out = 0;
            for (size_t k = 1; k < n; ++k)
                if (loss[k] < loss[out]) out = k;
            if (gain - loss[out] <= least_gain) continue;
            taken[chosen[out]] = 0;
            taken[t] = 1;
            chosen[out] = static_cast<int>(t);
            serve();
            improved = true;
        }
    }
    return chosen;
}

// Every colour measured; the least difference, the lowest index among equals.
int plain_nearest(const Lab& c, std::span<const Lab> palette) {
    int best = 0;
    double best_d = import::delta_e_2000(c, palette[0]);
    for (size_t k = 1; k < palette.size(); ++k) {
        double d = import::delta_e_2000(c, palette[k]);
        if (d < best_d) best_d = d, best = static_cast<int>(k);
    }
    return best;
}

const std::vector<Lab>& dmc_labs() {
    static const std::vector<Lab> labs = [] {
        import::start_vips("test");
        const import::Thread_range range = *import::find_thread_range("dmc");
        std::vector<chart::Rgb> rgb;
        for (const auto& t : range.threads)
            rgb.push_back({t.r, t.g, t.b});
        return import::lab_from_srgb(rgb);
    }();
    return labs;
}

// Pictures of random colours, of a few clusters, and of the whole gamut's greys and hues.
std::vector<Lab> random_pixels(unsigned seed, int count) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> L(0, 100), ab(-90, 90);
    std::vector<Lab> pixels;
    if (seed % 2 == 0) {
        for (int i = 0; i < count; ++i)
            pixels.push_back({L(random), ab(random), ab(random)});
    } else {
        for (int k = 0; k < 6; ++k)
            for (const Lab& p : cloud({L(random), ab(random) / 2, ab(random) / 2}, count / 6, 6,
                                      seed + k))
                pixels.push_back(p);
    }
    return pixels;
}

} // namespace

TEST(QuickSearches, GreedyAndSwapsAsThePlainSearches) {
    struct Case {
        unsigned seed;
        int pixels, n;
        bool dmc; // the DMC threads as candidates, else 80 random colours
    };
    const Case cases[] = {{1, 3000, 20, true}, {2, 3000, 20, true}, {3, 2000, 60, true},
                          {4, 4000, 120, true}, {5, 500, 8, false}, {6, 1500, 40, false},
                          {7, 300, 79, false},  {8, 1000, 3, true}};
    for (const Case& c : cases) {
        auto h = histogram_of(random_pixels(c.seed, c.pixels));
        std::vector<Lab> candidates = c.dmc ? dmc_labs() : random_pixels(c.seed + 100, 80);
        // Each search on a table of its own, so that the quick ones see only what they
        // measured themselves.
        const import::Distance_table quick(h, candidates);
        const import::Distance_table plain(h, candidates);
        auto greedy = import::greedy_choice(quick, h, c.n);
        EXPECT_EQ(greedy, plain_greedy(plain, h, c.n)) << "seed " << c.seed;
        EXPECT_EQ(import::swap_refine(quick, h, greedy), plain_swaps(plain, h, greedy))
            << "seed " << c.seed;
    }
}

// The same on the colours of real pictures (ImageMagick's own), at the sizes and numbers
// of threads the converter is asked for.
TEST(QuickSearches, GreedyAndSwapsAsThePlainSearchesOnPictures) {
    const std::string dir = ::testing::TempDir() + "/quick_searches";
    std::system(("mkdir -p '" + dir + "'").c_str());
    struct Case {
        const char* picture;
        int width, n;
    } const cases[] = {{"rose:", 70, 20},
                       {"wizard:", 200, 12},
                       {"granite:", 128, 40},
                       {"logo:", 160, 6},
                       {"netscape:", 216, 60}};
    for (const Case& c : cases) {
        const std::string path = dir + "/picture.png";
        ASSERT_EQ(std::system(("convert " + std::string(c.picture) + " '" + path + "'").c_str()),
                  0);
        auto size = std::get<std::pair<int, int>>(import::picture_size(path));
        const int height = std::max(1, size.second * c.width / size.first);
        auto picture = std::get<import::Picture>(import::load_picture(path, c.width, height));
        auto h = import::lab_histogram(picture.lab, picture.opaque);
        const import::Distance_table quick(h, dmc_labs());
        const import::Distance_table plain(h, dmc_labs());
        auto greedy = import::greedy_choice(quick, h, c.n);
        ASSERT_EQ(greedy, plain_greedy(plain, h, c.n)) << c.picture;
        ASSERT_EQ(import::swap_refine(quick, h, greedy), plain_swaps(plain, h, greedy))
            << c.picture;
    }
}

// An entry not yet measured stands for a bound from below; measuring gives the difference.
TEST(DistanceTable, MeasuresWhatIsAskedAndBoundsTheRest) {
    auto h = histogram_of(random_pixels(3, 500));
    const auto& dmc = dmc_labs();
    const import::Distance_table table(h, dmc);
    std::vector<float> limit(table.colours, 20.0f);
    const std::vector<size_t> some = {0, 7, 100, dmc.size() - 1};
    table.measure_up_to(some, limit);
    for (size_t t = 0; t < dmc.size(); ++t)
        for (size_t i = 0; i < table.colours; ++i) {
            const float exact = static_cast<float>(import::delta_e_2000(h[i].lab, dmc[t]));
            const float standing = table.column(t)[i];
            if (table.measured(i, t)) {
                EXPECT_EQ(standing, exact);
            } else {
                EXPECT_LE(standing, exact);
                const bool asked = std::find(some.begin(), some.end(), t) != some.end();
                if (asked) {
                    EXPECT_GT(standing, 20.0f) << "colour " << i << ", thread " << t;
                }
            }
            EXPECT_EQ(table.at(i, t), exact);
        }
}

TEST(QuickSearches, NearestColourAsThePlainSearch) {
    std::mt19937 random(5);
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::vector<Lab> palette = seed <= 2   ? dmc_labs()
                                   : seed == 3 ? std::vector<Lab>{red, blue}
                                               : random_pixels(seed + 50, 40 * seed);
        if (seed == 6) palette.push_back(palette[7]); // two of one colour: the first wins
        const import::Nearest_colour nearest_of(palette);
        std::uniform_int_distribution<int> hint(-1, static_cast<int>(palette.size()) - 1);
        for (const Lab& c : random_pixels(seed, 3000)) {
            const int want = plain_nearest(c, palette);
            ASSERT_EQ(nearest_of(c), want) << "seed " << seed;
            ASSERT_EQ(nearest_of(c, hint(random)), want) << "seed " << seed;
            ASSERT_EQ(import::nearest(c, palette), want) << "seed " << seed;
        }
        // The palette's own colours, greys and the extremes.
        for (const Lab& c : palette)
            ASSERT_EQ(nearest_of(c), plain_nearest(c, palette));
        for (const Lab& c : {white, black, grey, Lab{0, 0, 0.001f}, Lab{100, -128, 127}})
            ASSERT_EQ(nearest_of(c), plain_nearest(c, palette));
    }
}
