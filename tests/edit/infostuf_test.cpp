// The gauge calculation: step sizes, finished size, extent and centre in the new units.
#include "edit/infostuf.h"

#include <gtest/gtest.h>

#include <cmath>

#include "grid/findrow.h"
#include "shell/initiali.h"

namespace {

struct Gauge_case {
    float spi, rpi;
    int V, H;
};

// Step sizes of the gauges the program is known for, including the one where the
// single-precision quotient decides (12 / 10 gives 5 and 6, not 6 and 7).
const Gauge_case gauge_cases[] = {
    {10.0f, 10.0f, 1, 1}, {14.0f, 7.0f, 1, 2},    {10.0f, 14.0f, 4, 3}, {10.5f, 7.0f, 2, 3},
    {12.0f, 10.0f, 5, 6}, {15.0f, 10.0f, 2, 3},   {20.0f, 10.0f, 1, 2}, {10.0f, 12.0f, 6, 5},
    {7.0f, 5.0f, 3, 4},   {11.0f, 10.0f, 10, 11},
};

class Step_sizes : public ::testing::TestWithParam<Gauge_case> {};

TEST_P(Step_sizes, FollowTheGauge) {
    const Gauge_case& c = GetParam();
    int V = 0, H = 0;
    step_sizes_for_gauge(c.spi, c.rpi, &V, &H);
    EXPECT_EQ(V, c.V) << c.spi << " x " << c.rpi;
    EXPECT_EQ(H, c.H) << c.spi << " x " << c.rpi;
}

INSTANTIATE_TEST_SUITE_P(Gauges, Step_sizes, ::testing::ValuesIn(gauge_cases));

// The whole grid at 1 x 1 steps, as start-up leaves it.
void full_grid_at_unit_steps() {
    Vertical_step_size = Horizontal_step_size = 1;
    Image_width = 640;
    Image_height = 480;
    start_i = 0, end_i = 639, start_j = 0, end_j = 479;
    TOP = 240, BOTTOM = -239, LEFT = -320, RIGHT = 319;
}

TEST(Calculate_Gauge, RescalesTheExtentAndCentresIt) {
    full_grid_at_unit_steps();
    Stitchs_per_inch = 12.0f;
    Rows_per_inch = 10.0f;
    Calculate_Gauge();
    EXPECT_EQ(Vertical_step_size, 5);
    EXPECT_EQ(Horizontal_step_size, 6);
    EXPECT_EQ(TOP, 1440);
    EXPECT_EQ(BOTTOM, -1434);
    EXPECT_EQ(LEFT, -1600);
    EXPECT_EQ(RIGHT, 1595);
    // 1440 - 2874 / 2 = 3, half a row more; 1595 - 3195 / 2 = -2, half a column more.
    EXPECT_EQ(CENTER_Y, 6);
    EXPECT_EQ(CENTER_X, 0);
    EXPECT_EQ(start_i, 0);
    EXPECT_EQ(end_j, 479);

    // And back: the edges return to their 1 x 1 places, the centre to (0, 1).
    Stitchs_per_inch = Rows_per_inch = 10.0f;
    Calculate_Gauge();
    EXPECT_EQ(TOP, 240);
    EXPECT_EQ(BOTTOM, -239);
    EXPECT_EQ(LEFT, -320);
    EXPECT_EQ(RIGHT, 319);
    EXPECT_EQ(CENTER_X, 0);
    EXPECT_EQ(CENTER_Y, 1);
    EXPECT_FLOAT_EQ(Inches_wide, 64.0f);
    EXPECT_FLOAT_EQ(Inches_high, 48.0f);
}

TEST(Calculate_Gauge, GivesTheFinishedSize) {
    full_grid_at_unit_steps();
    Image_width = 100;
    Image_height = 70;
    Stitchs_per_inch = 10.0f;
    Rows_per_inch = 7.0f;
    Calculate_Gauge();
    EXPECT_FLOAT_EQ(Inches_wide, 10.0f);
    EXPECT_FLOAT_EQ(Inches_high, 10.0f);
}

// Gauges close together ask for enormous factors; far apart ones for enormous ratios.
// Either way the steps stay small enough for the grid's edges, ten times over in world
// units, to fit an int, and the cell keeps the gauge's shape closely.
TEST(Step_sizes, StayInRangeForCloseAndDistantGauges) {
    const float pairs[][2] = {{10.05f, 10.0f},        {10.000001f, 10.0f}, {10.0f, 10.000001f},
                              {3.0000002f, 3.0f},     {1000.5f, 1.0f},     {9999999.0f, 0.00001f},
                              {0.00001f, 9999999.0f}, {1.0001f, 1.0f},     {640.3f, 639.9f}};
    for (const auto& p : pairs) {
        int V = 0, H = 0;
        step_sizes_for_gauge(p[0], p[1], &V, &H);
        SCOPED_TRACE(testing::Message() << p[0] << " x " << p[1]);
        ASSERT_GE(V, 1);
        ASSERT_GE(H, 1);
        ASSERT_LE(V, MAX_STEP_SIZE);
        ASSERT_LE(H, MAX_STEP_SIZE);
        EXPECT_LT(10LL * 320 * V, 1LL << 24); // exact in a float, far inside an int
        EXPECT_LT(10LL * 240 * H, 1LL << 24);
        const double shape = static_cast<double>(H) / V;
        const double gauge = static_cast<double>(p[0]) / p[1];
        if (gauge < MAX_STEP_SIZE && gauge > 1.0 / MAX_STEP_SIZE) {
            EXPECT_NEAR(shape / gauge, 1.0, 2.0 / MAX_STEP_SIZE);
        }
    }
}

TEST(Step_sizes, CloseGaugesKeepTheirOwnFactorWhileItFits) {
    // 10.05 / 10 rounds to a float a little above 1.005: a factor just under 200.
    const float t = 10.05f / 10.0f;
    const int factor = static_cast<int>(std::ceil(1.0L / (static_cast<long double>(t) - 1)));
    int V = 0, H = 0;
    step_sizes_for_gauge(10.05f, 10.0f, &V, &H);
    EXPECT_EQ(V, factor);
    EXPECT_GT(V, 190);
    EXPECT_EQ(H, static_cast<int>(static_cast<long double>(10.05f) / 10.0f * factor));
}

TEST(Step_sizes, NonPositiveGaugeGivesSquareCells) {
    const float pairs[][2] = {
        {0.0f, 10.0f}, {10.0f, 0.0f}, {-3.0f, 10.0f}, {NAN, 1.0f}, {INFINITY, 1.0f}};
    for (const auto& p : pairs) {
        int V = 7, H = 7;
        step_sizes_for_gauge(p[0], p[1], &V, &H);
        EXPECT_EQ(V, 1);
        EXPECT_EQ(H, 1);
    }
}

} // namespace
