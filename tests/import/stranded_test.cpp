// The stranded row search: optimal against a brute force over every row of short rows,
// and every row of random pictures keeping the rules.
#include "import/stranded.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

using chart::Stranded_rules;

// Shifts a row from colour indices, where -1 is an empty stitch, to chart symbols, where 0 is
// empty: {-1, 0, 2} becomes {0, 1, 3}.
std::vector<uint8_t> as_symbols(const std::vector<int>& row) {
    std::vector<uint8_t> out;
    for (int c : row)
        out.push_back(static_cast<uint8_t>(c + 1));
    return out;
}

// The least cost over every assignment of the kept stitches that keeps the rules.
double brute_force(const std::vector<double>& costs, int P, const std::vector<uint8_t>& keep,
                   const Stranded_rules& rules) {
    const int W = static_cast<int>(keep.size());
    std::vector<int> row(W, -1);
    double best = std::numeric_limits<double>::infinity();
    // Depth first over the stitches, trying P colours at each kept one, so the work grows as P to
    // the number of kept stitches. The largest case here, 8 stitches in 4 colours, is 65536 rows a
    // trial, which is why widths must stay small.
    std::function<void(int)> visit = [&](int x) {
        if (x == W) {
            if (chart::row_keeps_rules(as_symbols(row), rules))
                best = std::min(best, import::row_cost(row, costs, P));
            return;
        }
        // An empty stitch is passed over with the -1 it got at the start, so it adds no branches.
        if (!keep[x]) return visit(x + 1);
        for (int k = 0; k < P; ++k) {
            row[x] = k;
            visit(x + 1);
        }
        row[x] = -1;
    };
    visit(0);
    return best;
}

// per_row is the most colours a row may use and max_run the longest run of one colour. When round
// is set, the last stitch is a neighbour of the first.
struct Case {
    int width, colours, per_row, max_run;
    bool round, with_empties;
    friend void PrintTo(const Case& c, std::ostream* os) {
        *os << c.width << " stitches, " << c.colours << " colours, N " << c.per_row << ", F "
            << c.max_run << (c.round ? ", round" : ", flat") << (c.with_empties ? ", empties" : "");
    }
};

class BruteForce : public testing::TestWithParam<Case> {};

TEST_P(BruteForce, RowSearchFindsTheLeastCostRowThatKeepsTheRules) {
    const Case c = GetParam();
    const Stranded_rules rules{c.per_row, c.max_run, c.round};
    // The seed comes from the case itself, so a failing trial can be repeated. For example, 5
    // stitches, 3 colours, N 2, F 1 and round give 5000 + 300 + 20 + 1 + 7 = 5328.
    std::mt19937 random(static_cast<unsigned>(c.width * 1000 + c.colours * 100 + c.per_row * 10 +
                                              c.max_run + (c.round ? 7 : 0)));
    std::uniform_real_distribution<double> cost(0, 30);
    import::Stranded_search search(c.colours, rules);
    // One search object serves all 40 trials, so anything wrongly carried over from one row to the
    // next can show up as a failure.
    for (int trial = 0; trial < 40; ++trial) {
        std::vector<double> costs(static_cast<size_t>(c.width) * c.colours);
        for (double& v : costs)
            v = cost(random);
        std::vector<uint8_t> keep(c.width, 1);
        // About a quarter of the stitches become empty.
        if (c.with_empties)
            for (uint8_t& k : keep)
                k = random() % 4 != 0;
        const std::vector<int> row = search.best_row(costs, keep);
        ASSERT_EQ(row.size(), keep.size());
        for (int x = 0; x < c.width; ++x)
            ASSERT_EQ(row[x] < 0, keep[x] == 0) << "stitch " << x;
        ASSERT_TRUE(chart::row_keeps_rules(as_symbols(row), rules)) << "trial " << trial;
        // Costs are compared rather than rows, so any row as cheap as the best is accepted. The
        // rules are asserted first because a row that broke them could cost less than the brute
        // force allows.
        EXPECT_NEAR(import::row_cost(row, costs, c.colours),
                    brute_force(costs, c.colours, keep, rules), 1e-9)
            << "trial " << trial;
    }
}

// Eleven shapes, each flat and round, with and without empty stitches, make 44 cases.
std::vector<Case> cases() {
    std::vector<Case> out;
    for (bool round : {false, true})
        for (bool empties : {false, true}) {
            out.push_back({1, 3, 2, 1, round, empties});
            out.push_back({5, 3, 2, 1, round, empties}); // odd circle of one-stitch runs
            out.push_back({6, 3, 2, 2, round, empties});
            out.push_back({7, 4, 2, 3, round, empties});
            out.push_back({8, 3, 2, 2, round, empties});
            out.push_back({8, 4, 3, 1, round, empties});
            out.push_back({7, 4, 3, 2, round, empties});
            // With two colours and two allowed in a row, only the run limit can rule a row out.
            out.push_back({8, 2, 2, 3, round, empties});
            out.push_back({6, 4, 1, 2, round, empties}); // one colour a row
            out.push_back({4, 3, 2, 5, round, empties}); // runs longer than the row
            out.push_back({9, 3, 2, 4, round, empties});
        }
    return out;
}

INSTANTIATE_TEST_SUITE_P(ShortRows, BruteForce, testing::ValuesIn(cases()));

// Colour 0 is wanted everywhere but in the middle, where colour 1 is: flat, the runs of 0
// at the two ends are short enough, but round they join across the seam into one too long.
TEST(RowSearch, RoundRowBreaksTheRunAcrossTheSeam) {
    const int W = 6, P = 2;
    const std::vector<int> wanted = {0, 0, 1, 1, 0, 0};
    std::vector<double> costs(W * P);
    // The wanted colour is free and the other costs 10 + x, so every stitch has its own price for
    // changing and stitch 0 is the cheapest at 10.
    for (int x = 0; x < W; ++x)
        for (int k = 0; k < P; ++k)
            costs[x * P + k] = wanted[x] == k ? 0 : 10 + x;
    const std::vector<uint8_t> keep(W, 1);
    import::Stranded_search flat(P, {2, 3, false});
    EXPECT_EQ(flat.best_row(costs, keep), wanted);
    import::Stranded_search round(P, {2, 3, true});
    // Round, stitches 4, 5, 0 and 1 form a run of four against a limit of three. Changing any one
    // of them breaks it, at a cost of 14, 15, 10 or 11, so stitch 0 changes.
    const std::vector<int> r = round.best_row(costs, keep);
    EXPECT_TRUE(chart::row_keeps_rules(as_symbols(r), {2, 3, true}));
    // The costs are small whole numbers, which doubles add exactly, so no tolerance is needed.
    EXPECT_EQ(import::row_cost(r, costs, P), 10.0); // only the cheapest stitch changes
    EXPECT_EQ(r, (std::vector<int>{1, 0, 1, 1, 0, 0}));
}

// A row of one colour has no float, so it keeps any length of run.
TEST(RowSearch, RowOfOneColourIsNotLimited) {
    const int W = 20, P = 3;
    std::vector<double> costs(W * P, 5.0);
    // Colour 2 costs 1 a stitch and the others 5, so the cheapest row is 20 stitches of colour 2,
    // far over the run limit of 3. Applying the limit here would force dearer stitches in.
    for (int x = 0; x < W; ++x)
        costs[x * P + 2] = 1.0;
    const std::vector<int> row =
        import::Stranded_search(P, {2, 3, true}).best_row(costs, std::vector<uint8_t>(W, 1));
    EXPECT_EQ(row, std::vector<int>(W, 2));
}

TEST(ColourSets, CountsTheChoices) {
    EXPECT_EQ(import::colour_sets(12, 2), 66);
    EXPECT_EQ(import::colour_sets(6, 3), 20);
    // When more colours are allowed than exist, the one choice is to take them all.
    EXPECT_EQ(import::colour_sets(2, 3), 1);
    EXPECT_EQ(import::colour_sets(5, 1), 5);
}

// Random pictures, palettes and rules: every row of the placed chart keeps the rules, and
// none costs more than the best single colour would.
TEST(MapStranded, EveryRowOfRandomPicturesKeepsTheRules) {
    std::mt19937 random(28);
    for (int trial = 0; trial < 12; ++trial) {
        // Widths run from 5 to 64, heights from 1 to 8 and palettes from 1 to 7 colours. The rules
        // allow 1 to 3 colours a row, so the allowance can exceed the palette. These rows are too
        // long for the brute force, so the test checks the rules and an upper bound on cost
        // instead.
        const int W = 5 + static_cast<int>(random() % 60), H = 1 + static_cast<int>(random() % 8);
        const int P = 1 + static_cast<int>(random() % 7);
        const Stranded_rules rules{1 + static_cast<int>(random() % 3),
                                   1 + static_cast<int>(random() % 6), random() % 2 == 0};
        std::uniform_real_distribution<float> L(0, 100), ab(-80, 80);
        std::vector<import::Lab> palette(P), pixels(static_cast<size_t>(W) * H);
        // Braced lists are evaluated left to right, so the random draws keep a fixed order. Moving
        // them into function arguments would lose that.
        for (auto& c : palette)
            c = {L(random), ab(random), ab(random)};
        // Smooth bands of colour with noise, and a few transparent stitches.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                pixels[y * W + x] = {static_cast<float>(50 + 40 * std::sin(x * 0.3 + y)),
                                     static_cast<float>(60 * std::cos(x * 0.2)) + ab(random) / 8,
                                     ab(random)};
        std::vector<uint8_t> keep(pixels.size(), 1);
        // About one stitch in ten is left empty.
        for (auto& k : keep)
            k = random() % 10 != 0;
        const std::vector<int> map = import::map_stranded(W, H, pixels, keep, palette, rules);
        chart::Chart c = chart::blank_chart(W, H);
        for (size_t i = 0; i < map.size(); ++i) {
            ASSERT_EQ(map[i] < 0, keep[i] == 0);
            // The same shift as in as_symbols: -1 becomes symbol 0, an empty stitch, and colour k
            // becomes k + 1.
            c.stitches[i] = static_cast<uint8_t>(map[i] + 1);
        }
        EXPECT_TRUE(chart::rows_over_rules(c, rules).empty())
            << "trial " << trial << ": " << W << " x " << H << ", " << P << " colours, N "
            << rules.per_row << ", F " << rules.max_run << (rules.round ? " round" : " flat");
        for (int y = 0; y < H; ++y) {
            // Costs are worked out for one row at a time, since row_cost takes a row and its own W
            // by P table, indexed x * P + k.
            const auto costs = import::stitch_costs(
                std::span<const import::Lab>(pixels).subspan(y * W, W), palette);
            const std::vector<int> row(map.begin() + y * W, map.begin() + (y + 1) * W);
            for (int k = 0; k < P; ++k) {
                // The single-colour row leaves the same stitches empty as the map does, so both
                // costs cover the same stitches. It has no floats and so keeps the rules at any
                // run length, which makes it a row the search could always have chosen.
                std::vector<int> plain(W, -1);
                for (int x = 0; x < W; ++x)
                    if (keep[y * W + x]) plain[x] = k;
                EXPECT_LE(import::row_cost(row, costs, P),
                          import::row_cost(plain, costs, P) + 1e-9);
            }
        }
    }
}

} // namespace
