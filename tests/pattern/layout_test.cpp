// How charts are laid out on pages: the cell's shape, the tiles and their overlaps.
#include <gtest/gtest.h>

#include <algorithm>

#include "pattern/fixtures.h"
#include "pattern/pattern.h"

namespace {

// An inch is 72 points or 25.4 mm; the plan measures in points, while options and expectations are
// in millimetres.
constexpr double PT_PER_MM = 72.0 / 25.4;

// cell_mm sets the longer side, and the gauge's ratio shortens the other: 3 mm at 22 by 30 gives a
// height of 3 x 22 / 30 = 2.2 mm. If the short side falls under 2 mm, both sides grow by the same
// factor: 3 by 1.5 becomes 4 by 2.
TEST(PatternLayout, CellHasTheStitchShapeAtTheGauge) {
    struct Case {
        chart::Gauge gauge;
        double cell_mm, width_mm, height_mm;
    } cases[] = {
        {{10, 10}, 3, 3, 3},
        {{22, 30}, 3, 3, 3 * 22.0 / 30.0}, // knitting: wider than high, 30:22
        {{30, 22}, 3, 3 * 22.0 / 30.0, 3},
        {{14, 14}, 2, 2, 2},
        {{10, 20}, 3, 4, 2}, // 1.5 mm would be too small: the whole cell grows
    };
    for (const Case& c : cases) {
        const pattern::Size_pt cell = pattern::cell_size_pt(c.gauge, c.cell_mm);
        EXPECT_NEAR(cell.width / PT_PER_MM, c.width_mm, 1e-9) << c.gauge.stitches_per_inch;
        EXPECT_NEAR(cell.height / PT_PER_MM, c.height_mm, 1e-9) << c.gauge.stitches_per_inch;
    }
}

TEST(PatternLayout, TilesCoverTheChartAndRepeatTwoLinesOfTheirNeighbours) {
    for (const pattern::Paper paper : {pattern::Paper::a4, pattern::Paper::letter}) {
        chart::Chart c = pattern_fixtures::empty_chart(640, 480);
        c.at(0, 0) = 1;
        pattern::Options o;
        o.paper = paper;
        o.cell_mm = 2; // the smallest legible cell: the chart is split, never shrunk
        const pattern::Plan plan = pattern::plan_pages(c, o);
        EXPECT_GE(plan.cell.width, 2 * PT_PER_MM - 1e-9);
        ASSERT_EQ(plan.tiles.size(), size_t(plan.tiles_across * plan.tiles_down));
        EXPECT_GT(plan.tiles_across, 1);
        EXPECT_GT(plan.tiles_down, 1);
        for (const pattern::Tile& t : plan.tiles) {
            EXPECT_LE(t.x1 - t.x0, plan.columns_per_page);
            EXPECT_LE(t.y1 - t.y0, plan.rows_per_page);
            if (t.column > 0) {
                // Tiles are stored row by row, so the left neighbour is one index back and the one
                // above is tiles_across back. The pointer difference gives the index because t
                // refers to an element of the vector itself.
                const pattern::Tile& left = plan.tiles[&t - &plan.tiles[0] - 1];
                // x1 is one past the last column, so starting at x1 - 2 repeats exactly the
                // neighbour's last two columns.
                EXPECT_EQ(t.x0, left.x1 - 2);
                EXPECT_EQ(t.repeat_x, 2);
            } else {
                EXPECT_EQ(t.x0, 0);
            }
            if (t.row > 0) {
                const pattern::Tile& above = plan.tiles[&t - &plan.tiles[0] - plan.tiles_across];
                EXPECT_EQ(t.y0, above.y1 - 2);
                EXPECT_EQ(t.repeat_y, 2);
            }
        }
        EXPECT_EQ(plan.tiles.back().x1, 640);
        EXPECT_EQ(plan.tiles.back().y1, 480);
        // The grid and its numbers stay inside the margins.
        const double right = plan.grid_left_pt + plan.columns_per_page * plan.cell.width;
        // Measured with the full page capacity rather than one tile's size, so the margin holds
        // for the largest tile that could be placed.
        const double bottom = plan.grid_top_pt + plan.rows_per_page * plan.cell.height;
        EXPECT_LE(right, plan.paper.width - 10 * PT_PER_MM);
        EXPECT_LE(bottom, plan.paper.height - 10 * PT_PER_MM);
        EXPECT_GE(plan.grid_left_pt, 10 * PT_PER_MM);
    }
}

TEST(PatternLayout, ChartThatFitsTakesOnePageAndPagesAreCounted) {
    const chart::Chart c = pattern_fixtures::two_halves();
    pattern::Options o;
    pattern::Plan plan = pattern::plan_pages(c, o);
    ASSERT_EQ(plan.tiles.size(), 1u);
    EXPECT_EQ(plan.tiles[0].x1, 30);
    EXPECT_EQ(plan.total_pages, 3); // cover, key, chart
    o.style = pattern::Style::both;
    plan = pattern::plan_pages(c, o);
    // The second style repeats the single chart tile on a page of its own, while the cover and key
    // stay shared: 2 + 2 x 1.
    EXPECT_EQ(plan.total_pages, 4);
}

TEST(PatternLayout, OneLineMoreThanAPageMakesTwoTilesOfHalfTheChartEach) {
    pattern::Options o;
    const chart::Chart probe = pattern_fixtures::empty_chart(10, 10);
    // The capacity comes from paper, cell size and gauge, not from the chart's size, so a small
    // chart can supply it for the larger one below.
    const int per_page = pattern::plan_pages(probe, o).columns_per_page;
    chart::Chart c = pattern_fixtures::empty_chart(per_page + 1, 10);
    const pattern::Plan plan = pattern::plan_pages(c, o);
    ASSERT_EQ(plan.tiles_across, 2);
    // per_page + 3 columns shown in all, the two repeated ones counted twice.
    const int shown = per_page + 3;
    // With 56 columns a page the chart has 57 and 59 are shown: the first tile takes 30 (0 to 29),
    // the second 29 (28 to 56). The odd column goes to the first tile.
    EXPECT_EQ(plan.tiles[0].x1, (shown + 1) / 2);
    EXPECT_EQ(plan.tiles[1].x0, plan.tiles[0].x1 - 2);
    EXPECT_EQ(plan.tiles[1].x1, per_page + 1);
}

} // namespace
