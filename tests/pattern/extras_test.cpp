// Part stitches, backstitch, knots and beads in the pattern: drawn where they stand (read
// back from poppler's rendering), their symbols still text, their key with lengths,
// skeins and counts, and part stitches counted in the amounts as parts.
#include "pattern/extras.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "chart/symbols.h"
#include "fixtures.h"
#include "pattern/pattern.h"
#include "pdf_reader.h"
#include "support/test_support.h"

namespace {

using chart::Corner;
using chart::Part_kind;

// two_halves with row 5 (left empty) holding part stitches of a thread used nowhere else,
// backstitch in a fourth thread and knots and beads.
chart::Chart with_extras() {
    chart::Chart c = pattern_fixtures::two_halves();
    c.key[4] = pattern_fixtures::dmc("3799", "Pewter Gray", {66, 66, 66});
    c.key[5] = pattern_fixtures::dmc("3845", "Bright Turquoise", {4, 196, 202});
    c.key[6] = pattern_fixtures::dmc("725", "Topaz", {255, 200, 64});
    c.extras.parts = {{2, 5, Part_kind::three_quarter, Corner::top_left, 5},
                      {3, 5, Part_kind::half, Corner::bottom_left, 5},
                      {4, 5, Part_kind::quarter, Corner::bottom_right, 5}};
    // Three lines of five stitches along row 6's top edge and a diagonal.
    c.extras.lines = {
        {0, 12, 10, 12, 4, 2}, {10, 12, 20, 12, 4, 2}, {20, 12, 30, 12, 4, 2}, {0, 0, 6, 6, 4, 1}};
    c.extras.knots = {{21, 11, chart::Knot_kind::french_knot, 6},
                      {25, 11, chart::Knot_kind::bead, 6},
                      {27, 11, chart::Knot_kind::bead, 6}};
    chart::sort_extras(c.extras);
    return c;
}

class Extras : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = test_support::make_temp_dir("pattern_extras"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string pdf_of(const chart::Chart& c, const pattern::Options& o) {
        auto made = pattern::make_pattern(c, o);
        EXPECT_TRUE(std::holds_alternative<std::vector<uint8_t>>(made));
        const std::string path = dir_ + "/p.pdf";
        pdf_reader::write_bytes(path, std::get<std::vector<uint8_t>>(made));
        return path;
    }
    std::string dir_;
};

TEST_F(Extras, TheKeyListsBackstitchByLengthAndKnotsAndBeadsByCount) {
    pattern::Options o;
    o.fabric_count = 14;
    const std::string pdf = pdf_of(with_extras(), o);
    const pattern::Plan plan = pattern::plan_pages(with_extras(), o);
    EXPECT_EQ(plan.extras_key_pages, 1);
    EXPECT_EQ(plan.first_chart_page, 4);
    const std::string key = pdf_reader::page_text(pdf, 3, true);
    EXPECT_NE(key.find("Backstitch"), std::string::npos) << key;
    EXPECT_NE(key.find("French knots and beads"), std::string::npos) << key;
    // 15 stitches at 2 strands: 15 x 2.54 / 14 = 2.7 cm; 4.24 stitches at 1 strand: 0.8 cm.
    EXPECT_NE(key.find("3799"), std::string::npos);
    EXPECT_NE(key.find("2.7"), std::string::npos) << key;
    EXPECT_NE(key.find("0.8"), std::string::npos) << key;
    // Topaz: one knot, two beads.
    const size_t topaz = key.find("Topaz");
    ASSERT_NE(topaz, std::string::npos);
    const std::string line = key.substr(topaz, key.find('\n', topaz) - topaz);
    EXPECT_NE(line.find("1"), std::string::npos) << line;
    EXPECT_NE(line.find("2"), std::string::npos) << line;
    EXPECT_NE(pdf_reader::page_text(pdf, 1).find("Key: pages 2–3"), std::string::npos);
}

// A thread used only in part stitches is in the key, its parts counted as parts: 3/4 +
// 1/2 + 1/4 = 1.5 stitches, one skein.
TEST_F(Extras, PartStitchesCountAsPartsInTheKey) {
    const std::vector<pattern::Key_line> lines = pattern::key_lines(with_extras());
    const auto five = std::find_if(lines.begin(), lines.end(),
                                   [](const pattern::Key_line& l) { return l.symbol == 5; });
    ASSERT_NE(five, lines.end());
    EXPECT_EQ(five->stitches, 0);
    EXPECT_EQ(five->part_count, 3);
    EXPECT_DOUBLE_EQ(five->part_stitches, 1.5);
    const std::string pdf = pdf_of(with_extras(), pattern::Options{});
    const std::string key = pdf_reader::page_text(pdf, 2, true);
    EXPECT_NE(key.find("0 + 3 part"), std::string::npos) << key;
}

// On the chart page: the three-quarter stitch fills its corner's half of the cell and not
// the opposite corner, its symbol is text on the page, the backstitch is in its thread's
// colour along the grid line, and the knot in its colour at its point.
TEST_F(Extras, TheChartPageDrawsEachWhereItStands) {
    const chart::Chart c = with_extras();
    const pattern::Options o;
    const std::string pdf = pdf_of(c, o);
    const pattern::Plan plan = pattern::plan_pages(c, o);
    const int page = plan.first_chart_page;
    pdf_reader::Raster r;
    ASSERT_TRUE(pdf_reader::render(pdf, page, 200, dir_ + "/r", &r));
    const double cw = plan.cell.width, ch = plan.cell.height;
    // The colour under a point of the grid in cells, and whether it is (nearly) rgb:
    // edges are smoothed.
    const auto point = [&](double x, double y) {
        return r.at(plan.grid_left_pt + x * cw, plan.grid_top_pt + y * ch);
    };
    const auto near = [](uint32_t got, uint32_t want) {
        int d = 0;
        for (int shift : {0, 8, 16})
            d += std::abs(static_cast<int>((got >> shift) & 255) -
                          static_cast<int>((want >> shift) & 255));
        return d < 40;
    };
    EXPECT_PRED2(near, point(2.1, 5.1), 0x04C4CAu);  // the top left corner of (2, 5): filled
    EXPECT_PRED2(near, point(2.9, 5.9), 0xFFFFFFu);  // its bottom right corner: empty
    EXPECT_PRED2(near, point(4.6, 5.65), 0x04C4CAu); // the quarter at the bottom right of (4, 5)
    EXPECT_PRED2(near, point(4.25, 5.25), 0xFFFFFFu);
    EXPECT_PRED2(near, point(12.5, 6.0), 0x424242u); // the backstitch along row 6's top edge
    EXPECT_PRED2(near, point(10.5, 5.5), 0xFFC840u); // the knot at (21, 11) in half stitches
    const std::string text = pdf_reader::page_text(pdf, page);
    EXPECT_NE(text.find(chart::symbol_utf8(5)), std::string::npos);
}

TEST(Extras_marks, MoreStrandsAreWiderAndEachThreadHasItsOwnDashes) {
    for (int s = 1; s < 6; ++s)
        EXPECT_LT(pattern::backstitch_width_pt(s), pattern::backstitch_width_pt(s + 1));
    std::set<std::vector<double>> seen;
    for (int n = 0; n < 20; ++n)
        EXPECT_TRUE(seen.insert(pattern::backstitch_dashes(n)).second) << n;
    EXPECT_TRUE(pattern::backstitch_dashes(0).empty());
}

} // namespace
