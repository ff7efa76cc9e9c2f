// Merging the areas too small for a bobbin of their own, on small charts typed in here.
#include "import/intarsia.h"

#include <gtest/gtest.h>

#include <random>

#include "chart/colourwork.h"

namespace {

using import::Lab;

// Four colours: 0 and 1 near each other, 2 and 3 far from both.
const std::vector<Lab> palette = {{50, 0, 0}, {55, 0, 0}, {90, -60, 60}, {20, 60, -60}};

// A map typed as text: one digit a colour, '.' an empty stitch.
std::vector<int> map_of(const std::vector<std::string>& rows) {
    // Rows are joined from the top, so the stitch at x, y lands at y * W + x only when the rows
    // are equally long.
    std::vector<int> out;
    for (const std::string& r : rows)
        for (char c : r)
            out.push_back(c == '.' ? -1 : c - '0');
    return out;
}

// Both charts are typed in the notation of map_of, and the digits must be indices into palette.
struct Case {
    const char* what;
    std::vector<std::string> before;
    int min_area;
    std::vector<std::string> after;
};

class MergeSmallAreas : public testing::TestWithParam<Case> {};

TEST_P(MergeSmallAreas, MergesAsTheRulesSay) {
    const Case& c = GetParam();
    std::vector<int> map = map_of(c.before);
    // The width is taken from the first row, so a case needs at least one row.
    const int W = static_cast<int>(c.before[0].size()), H = static_cast<int>(c.before.size());
    import::merge_small_areas(W, H, map, palette, c.min_area);
    EXPECT_EQ(map, map_of(c.after)) << c.what;
}

// In the first case the two 0s touch 2 along four edges (two above, one on each side) and 1 along
// two below, so they turn to 2 although 1 is nearer in colour. In the last, the lone 1 has one
// edge to 0 and one to 2 and goes to the closer 0; the four 0s are still under 5 and turn to 2.
const Case cases[] = {
    {"the longest shared edge wins over the closer colour",
     {"2222", "2002", "1111"},
     4,
     {"2222", "2222", "1111"}},
    {"equal edges: the closest colour", {"0222", "1222", "1111"}, 2, {"1222", "1222", "1111"}},
    {"an area with only empty stitches around it stays",
     {"....", ".33.", "...."},
     4,
     {"....", ".33.", "...."}},
    {"areas of min_area stitches stay", {"2222", "2002", "2002"}, 4, {"2222", "2002", "2002"}},
    {"min_area 1 changes nothing", {"0123"}, 1, {"0123"}},
    {"a merge that joins two areas of the new colour makes one area of them",
     {"1101", "2221", "2221"},
     2,
     {"1111", "2221", "2221"}},
    {"the smallest area goes first, then the one it grew while still too small",
     {"0001", "2222"},
     5,
     {"2222", "2222"}},
};

INSTANTIATE_TEST_SUITE_P(Charts, MergeSmallAreas, testing::ValuesIn(cases));

// Random maps: afterwards every area has min_area stitches or no neighbour at all, and
// empty stitches are as they were.
TEST(MergeSmallAreasProperty, NoSmallAreaWithANeighbourIsLeft) {
    // The fixed seed gives the same maps on each run, so a trial number in a failure can be found
    // again.
    std::mt19937 random(4);
    for (int trial = 0; trial < 20; ++trial) {
        const int W = 1 + static_cast<int>(random() % 40), H = 1 + static_cast<int>(random() % 30);
        const int K = 1 + static_cast<int>(random() % 9);
        std::vector<int> map(static_cast<size_t>(W) * H);
        for (int& c : map)
            c = random() % 12 == 0 ? -1 : static_cast<int>(random() % palette.size());
        // The merge works in place, so the empty stitches need a copy to be compared with.
        const std::vector<int> before = map;
        import::merge_small_areas(W, H, map, palette, K);
        std::vector<uint8_t> symbols;
        for (size_t i = 0; i < map.size(); ++i) {
            ASSERT_EQ(map[i] < 0, before[i] < 0);
            // Shifted by one because the symbols are unsigned: empty becomes 0 and colours 0 to 3
            // become 1 to 4.
            symbols.push_back(static_cast<uint8_t>(map[i] + 1));
        }
        const chart::Areas areas = chart::label_areas(W, H, symbols);
        std::vector<int> size(areas.count, 0);
        std::vector<bool> neighbour(areas.count, false);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int a = areas.label[y * W + x];
                if (a < 0) continue;
                ++size[a];
                // Looking only right and down meets each adjoining pair once, so both areas are
                // marked. The bounds check comes first, or the last column would be paired with
                // the start of the next row.
                if (x + 1 < W && areas.label[y * W + x + 1] >= 0 && areas.label[y * W + x + 1] != a)
                    neighbour[a] = neighbour[areas.label[y * W + x + 1]] = true;
                if (y + 1 < H && areas.label[(y + 1) * W + x] >= 0 &&
                    areas.label[(y + 1) * W + x] != a)
                    neighbour[a] = neighbour[areas.label[(y + 1) * W + x]] = true;
            }
        // A small area may stay if it has no neighbour, as when the whole map is one stitch and K
        // is 9.
        for (int a = 0; a < areas.count; ++a)
            EXPECT_TRUE(size[a] >= K || !neighbour[a])
                << "trial " << trial << ": area " << a << " of " << size[a] << " stitches, K " << K;
    }
}

} // namespace
