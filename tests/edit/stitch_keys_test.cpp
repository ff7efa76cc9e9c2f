// The keys that place part stitches, backstitch, knots and beads, run in the program on
// its start-up chart and read back from the chart files it saves: each placed where the
// cursor stands, the line on the half-stitch lattice, undo and redo and Del taking them
// back one change at a time.
#include <gtest/gtest.h>

#include <filesystem>

#include "chart/codec.h"
#include "support/test_support.h"

namespace {

chart::Chart read_ok(const std::string& path) {
    auto r = chart::read_chart_file(path);
    if (std::holds_alternative<chart::Error>(r)) {
        ADD_FAILURE() << path << " not read";
        return {};
    }
    return std::get<chart::Chart>(r);
}

TEST(Stitch_keys, PlaceEachKindAtTheCursorOneChangeAtATime) {
    const std::string dir = test_support::make_ready_dir("stitch_keys");
    const std::string script = test_support::read_file(std::string(GIFCHT_SOURCE_DIR) +
                                                       "/tests/scripts/edit_stitch_keys.script");
    const auto run = test_support::run_program(dir, script, {{"GIFCHT_SCRIPT_IDLE", "2000"}});
    ASSERT_EQ(run.status, 0) << run.output;

    // The start-up chart is the whole grid; the cursor starts on stitch (320, 240).
    const chart::Chart one = read_ok(dir + "/ONE.CHT");
    const std::vector<chart::Knot> knots = {{641, 481, chart::Knot_kind::french_knot, 1},
                                            {643, 481, chart::Knot_kind::bead, 1}};
    const std::vector<chart::Part_stitch> parts = {
        {322, 240, chart::Part_kind::three_quarter, chart::Corner::top_left, 1}};
    const std::vector<chart::Backstitch> lines = {{644, 480, 646, 481, 1, 0}};
    EXPECT_EQ(one.extras.knots, knots);
    EXPECT_EQ(one.extras.parts, parts);
    EXPECT_EQ(one.extras.lines, lines);

    const chart::Chart two = read_ok(dir + "/TWO.CHT");
    EXPECT_TRUE(two.extras.lines.empty());
    EXPECT_EQ(two.extras.knots, knots);
    EXPECT_EQ(two.extras.parts, parts);

    const chart::Chart three = read_ok(dir + "/THREE.CHT");
    EXPECT_TRUE(three.extras.lines.empty());
    EXPECT_EQ(three.extras.knots, knots);
    std::filesystem::remove_all(dir);
}

} // namespace
